// Playback and time in the window:
//  - Left / Right step a frame; Home / End go to the bank's first / last key
//  - Space plays at the scene's frames per second, a time event per frame
//    (at most MAX_FRAMES_PER_ADVANCE between two pictures), looping within
//    the play range; the timeline keeps its scale while playing
//  - [ and ] set the play range's start and end at the current frame
//    (again at the same frame: no longer set; on the wrong side of the
//    other end: refused, with the reason); without them playback loops
//    over the bank's first to last key (the first second when it has fewer
//    than two). The range is the window's, not the scene's
// A frame whose time is not finite (a hand-made file's tiny rate) is not
// gone to: the status line says why and playback stops.
#pragma once

#include <optional>

#include "simhost/view/layout.h"
#include "simhost/view/notices.h"
#include "simhost/view/timeline.h"

namespace simhost::view {

constexpr int MAX_FRAMES_PER_ADVANCE = 240;

class Playback {
 public:
  Playback(WindowState &window, Notices &notices) : window_(window), notices_(notices) {}

  bool playing() const { return playing_; }
  void toggle();
  void stop() { playing_ = false; }
  // Moves on by real seconds, a time event per scene frame passed.
  void advance(double seconds);

  bool goToFrame(int frame);
  void stepFrame(int by);
  void goToKey(bool last);
  void setRangeEnd(bool start);

  // The range's ends as set with [ and ], if set; the frames playback loops over.
  std::optional<int> rangeStart() const { return rangeStart_; }
  std::optional<int> rangeEnd() const { return rangeEnd_; }
  bool rangeSet() const { return rangeStart_ || rangeEnd_; }
  FrameSpan playRange() const;
  // The frames the timeline spans now; held as they are while playing or
  // while something holds them (keys dragged in time).
  FrameSpan timelineSpan() const;
  void holdSpan(bool held);

 private:
  FrameSpan keysRange() const;

  WindowState &window_;
  Notices &notices_;
  bool playing_ = false;
  bool held_ = false;
  double clock_ = 0;    // seconds of playback not yet turned into frames
  FrameSpan heldSpan_;  // the timeline's frames while held
  std::optional<int> rangeStart_, rangeEnd_;
};

}  // namespace simhost::view
