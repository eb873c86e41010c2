// The tween strip's cases that the module's tests and the end-to-end tests
// both drive: where the knob is let go and the fraction it keys.
#pragma once

namespace fixture {

struct TweenCase {
  const char *name;
  bool unclamped;  // the bank's "Range" option
  double dragged;  // where the knob is let go, in track lengths from its left end (0.5: the centre)
  double keyed;    // of the way from the previous key's value to the next's
};

inline constexpr TweenCase TWEEN_CASES[] = {
    {"centre: 50 percent", false, 0.5, 0.5},
    {"a quarter", false, 0.25, 0.25},
    {"left end: the previous key", false, 0, 0},
    {"right end: the next key", false, 1, 1},
    {"beyond the end, clamped: held at the next key", false, 1.25, 1},
    {"far past the end, clamped", false, 1.5, 1},
    {"beyond the end, unclamped: overshoot", true, 1.25, 1.25},
    {"far past the end, unclamped: a quarter's overshoot at most", true, 1.5, 1.25},
    {"before the start, unclamped", true, -0.25, -0.25},
    {"far before the start, unclamped", true, -0.5, -0.25},
};

}  // namespace fixture
