// What every part of the window shares: the host and its mouse, the
// frontend while the window runs, the viewport shown, the current bank,
// where the pointer was last seen, and where the window's areas lie: the
// viewport on top, the curve strip under it while shown (G), the timeline,
// the status line at the bottom.
#pragma once

#include "simhost/host/host.h"
#include "simhost/host/mouse.h"
#include "simhost/view/frontend.h"
#include "simhost/view/timeline.h"

namespace simhost::view {

constexpr int TIMELINE_HEIGHT = 40;
constexpr int STATUS_HEIGHT = 22;
// The viewport keeps at least this many pixels each way.
constexpr int MIN_VIEWPORT = 16;

struct WindowState {
  WindowState(Host &host, Mouse &mouse, int width, int height)
      : host(host), mouse(mouse), width(width), height(height) {}

  Host &host;
  Mouse &mouse;
  Frontend *frontend = nullptr;  // none while the window does not run
  int view = 0;                  // the viewport shown
  int bank = -1;                 // the current bank; -1 for none
  int width, height;             // the drawing area
  bool curvesShown = false;
  double pointerX = -1, pointerY = -1;  // where the pointer was last seen; -1 before

  bool pointerSeen() const { return pointerX >= 0; }
  // The curve strip takes its height from the viewport, as far as the
  // viewport keeps its least height; 0 while hidden.
  int curvesHeight() const;
  Rect viewportArea() const;
  Rect curvesArea() const;
  Rect timelineArea() const;
  Rect statusArea() const;
};

}  // namespace simhost::view
