/*
 * Times the status line's passing words against one clock, and measures pictures in a stream. For
 * each picture painting has to come before presented: it decides from the last present whether a
 * stream runs, and presented then smooths or starts over.
 */
#include "simhost/view/notices.h"

#include <cstdio>
#include <utility>

#include "simhost/host/host.h"
#include "simhost/host/latin1.h"

namespace simhost::view {

namespace {

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

void Notices::say(std::string notice) {
  notice_ = std::move(notice);
  noticeAt_ = clock_;
}

std::string Notices::notice() const {
  return clock_ - noticeAt_ < MESSAGE_SECONDS ? notice_ : std::string();
}

std::string Notices::messageShown() const {
  if (host_.messages.empty() || clock_ - messageAt_ >= MESSAGE_SECONDS) return {};
  const Message &last = host_.messages.back();
  return last.kind + ": " + latin1ToUtf8(last.text) +
         (last.text2.empty() ? "" : " | " + latin1ToUtf8(last.text2));
}

void PictureRate::painting(double start) {
  streaming_ = lastPresent_ >= 0 && start - lastPresent_ < STREAM_GAP;
}

void PictureRate::presented(double now, double paintSeconds) {
  constexpr double SMOOTHING = 0.1;
  const double ms = paintSeconds * 1000;
  // Each picture moves the mean a tenth of the way: after 10 ms, one of 20 gives 11. Outside a
  // stream the value starts afresh.
  frameMs_ = streaming_ && frameMs_ > 0 ? frameMs_ + SMOOTHING * (ms - frameMs_) : ms;
  lastPresent_ = now;
  if (!streaming_) {  // the pictures per second are counted afresh for each stream
    fpsStart_ = now;
    fpsFrames_ = 0;
    measuredFps_ = 0;
  }
  ++fpsFrames_;
  // The rate is worked out over at least a second: 30 pictures in 1.2 seconds give 25.
  if (now - fpsStart_ >= 1) {
    measuredFps_ = fpsFrames_ / (now - fpsStart_);
    fpsStart_ = now;
    fpsFrames_ = 0;
  }
}

std::string PictureRate::figures() const {
  std::string text;
  if (measuredFps_ > 0) text += "   shown " + fixed(measuredFps_, 1) + "/s";
  if (streaming_ && frameMs_ > 0)
    text += (measuredFps_ > 0 ? ", " : "   ") + fixed(frameMs_, 1) + " ms a picture";
  return text;
}

}  // namespace simhost::view
