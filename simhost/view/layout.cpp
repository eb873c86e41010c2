/*
 * Stacks the window's four areas from the top down, each starting where the one above ends, so a
 * changed height moves all below it.
 */
#include "simhost/view/layout.h"

#include <algorithm>

#include "simhost/view/curves.h"

namespace simhost::view {

int WindowState::curvesHeight() const {
  if (!curvesShown) return 0;
  // With height 100 this leaves 100 - 40 - 22 - 16 = 22 pixels at most; a window under 78 gives 0
  // rather than a negative height.
  return std::clamp(height - TIMELINE_HEIGHT - STATUS_HEIGHT - MIN_VIEWPORT, 0, CURVES_HEIGHT);
}

Rect WindowState::viewportArea() const {
  const int shown = height - TIMELINE_HEIGHT - STATUS_HEIGHT - curvesHeight();
  return {0, 0, static_cast<double>(width), static_cast<double>(std::max(MIN_VIEWPORT, shown))};
}

Rect WindowState::curvesArea() const {
  const Rect above = viewportArea();
  return {0, above.height, static_cast<double>(width), static_cast<double>(curvesHeight())};
}

Rect WindowState::timelineArea() const {
  const Rect above = curvesArea();
  return {0, above.y + above.height, static_cast<double>(width), TIMELINE_HEIGHT};
}

Rect WindowState::statusArea() const {
  const Rect timeline = timelineArea();
  return {0, timeline.y + timeline.height, static_cast<double>(width), STATUS_HEIGHT};
}

}  // namespace simhost::view
