/*
 * Turns real seconds into whole scene frames and keeps the range they loop over. The scene's
 * position lives in the host's time; frame numbers are worked out from it as time times fps,
 * rounded, and advance() and stepFrame() go back to it through goToFrame(). toggle() and
 * holdSpan() each freeze the timeline's span into one shared field, which timelineSpan() returns
 * while playing or held.
 */
#include "simhost/view/playback.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace simhost::view {

FrameSpan Playback::timelineSpan() const {
  if (playing_ || held_) return heldSpan_;
  Host &host = window_.host;
  FrameSpan span = frameSpan(host.fps(), host.time(), bankKeyTimes(host, window_.bank));
  // A range end beyond the keys widens the span by one frame past it: an end at 90 makes the last
  // at least 91.
  for (const std::optional<int> &end : {rangeStart_, rangeEnd_})
    if (end) span.last = std::max(span.last, *end + 1);
  return span;
}

void Playback::holdSpan(bool held) {
  // The span is taken before held_ changes, as timelineSpan() would otherwise return the old held
  // one.
  if (held && !held_ && !playing_) heldSpan_ = timelineSpan();
  held_ = held;
}

// The range set with [ and ], either end standing in for the bank's keys' own.
FrameSpan Playback::playRange() const {
  FrameSpan range = keysRange();
  if (!rangeStart_ && !rangeEnd_) return range;
  range.first = rangeStart_.value_or(range.first);
  range.last = rangeEnd_.value_or(std::max(range.last, range.first));
  // An end set alone before the first key turns the range round: keys 10 to 40 with the end at 5
  // give 5 to 10.
  if (range.last < range.first) std::swap(range.first, range.last);
  return range;
}

// Without the other end, the bank's keys stand in for it; an end beyond
// them is named.
void Playback::setRangeEnd(bool start) {
  Host &host = window_.host;
  const double at = std::clamp(host.time() * host.fps(), -1e6, 1e6);
  const int frame = static_cast<int>(std::lround(at));
  std::optional<int> &end = start ? rangeStart_ : rangeEnd_;
  const std::optional<int> &other = start ? rangeEnd_ : rangeStart_;
  const std::string which = start ? "play range start" : "play range end";
  const std::string there = " at frame " + std::to_string(frame);
  // An end already at this frame skips the order check, since it is about to be cleared. Both ends
  // may share a frame.
  if (end != frame && other && (start ? frame > *other : frame < *other))
    return notices_.say(which + " not set: frame " + std::to_string(frame) + " is " +
                        (start ? "after the range's end" : "before the range's start") +
                        " at frame " + std::to_string(*other));
  end = end == frame ? std::nullopt : std::optional<int>(frame);
  if (!end) return notices_.say(which + " no longer set");
  const FrameSpan keys = keysRange();
  std::string said = which + there;
  if (!other && start && frame > keys.last)
    said += ", after the bank's keys (to frame " + std::to_string(keys.last) + "): ] sets its end";
  if (!other && !start && frame < keys.first)
    said += ", before the bank's keys (from frame " + std::to_string(keys.first) +
            "): [ sets its start";
  notices_.say(said);
}

FrameSpan Playback::keysRange() const {
  const double fps = window_.host.fps();
  const std::vector<double> keys = bankKeyTimes(window_.host, window_.bank);
  FrameSpan range{0, static_cast<int>(std::max(1.0, std::ceil(fps)))};
  if (keys.size() < 2) return range;
  range.first = static_cast<int>(std::lround(std::clamp(keys.front() * fps, -1e6, 1e6)));
  range.last = static_cast<int>(std::lround(std::clamp(keys.back() * fps, -1e6, 1e6)));
  // Keys that round to one frame (1.00 s and 1.01 s at 24 fps) leave nothing to loop over, so the
  // first second stands in.
  if (range.last <= range.first) return {0, static_cast<int>(std::max(1.0, std::ceil(fps)))};
  return range;
}

void Playback::stepFrame(int by) {
  Host &host = window_.host;
  // Rounding first lands a time between frames on a whole one: from 10.4, a step forward gives 11.
  const double frame = std::max(0.0, std::round(host.time() * host.fps()) + by);
  goToFrame(static_cast<int>(std::min(frame, 1e9)));
}

bool Playback::goToFrame(int frame) {
  Host &host = window_.host;
  const std::optional<double> time = host.frameTime(frame);
  if (!time) {
    // This also ends the loop in advance().
    playing_ = false;
    notices_.say(host.frameBeyondTime(frame));
    return false;
  }
  host.setTime(*time);
  return true;
}

void Playback::goToKey(bool last) {
  const std::vector<double> keys = bankKeyTimes(window_.host, window_.bank);
  if (keys.empty()) return notices_.say("the bank's channels have no keys");
  window_.host.setTime(last ? keys.back() : keys.front());
}

// The timeline's frames stay as they were when playback began.
void Playback::toggle() {
  if (!playing_ && !held_) heldSpan_ = timelineSpan();
  playing_ = !playing_;
  clock_ = 0;
}

// A frame of the scene per 1 / fps seconds; the picture shows the last. A
// rate past what a picture can follow passes over the frames beyond
// MAX_FRAMES_PER_ADVANCE.
void Playback::advance(double seconds) {
  if (!playing_ || !(seconds > 0)) return;
  Host &host = window_.host;
  clock_ += seconds;
  const double step = 1 / host.fps();
  const FrameSpan range = playRange();
  // At 24 fps, 0.1 s plays two frames and leaves about 0.017 s in clock_ for the next call.
  for (int frames = 0; playing_ && clock_ >= step; ++frames) {
    if (frames == MAX_FRAMES_PER_ADVANCE) {
      // Drops the whole frames still owed but keeps the fraction, so no backlog builds up.
      clock_ = std::fmod(clock_, step);
      break;
    }
    clock_ -= step;
    double frame = std::round(std::clamp(host.time() * host.fps(), -1e9, 1e9)) + 1;
    if (frame > range.last || frame < range.first) frame = range.first;  // loops
    goToFrame(static_cast<int>(frame));
  }
}

}  // namespace simhost::view
