// The host's mouse in its viewports: turns presses, drags and releases at
// window points into the overlay callbacks of every instance, the way the
// host's tool handling does.
//
// A gesture runs like this:
//  - press: every instance with an active overlay gets `down`. When one or
//    more claim the press, the last of them (the topmost) gets the gesture
//    as a panel drag, reported through `move`.
//  - Otherwise the host asks each overlay for its handles (`count`,
//    `handle`), projects them into the viewport and takes the handle nearest
//    the pointer within the pick radius (PICK_RADIUS pixels unless set); on
//    equal distance the higher number that `handle` returned wins, then the
//    later instance. That instance gets `start`, and each drag step `adjust`
//    on the handle.
//  - Each drag step carries dx, dy counted from the press; `adjust` also
//    gets the pointer's world point.
//  - release: every instance with an active overlay gets `up`, then the
//    host redraws every viewport into its display list.
// The overlays' handles sit where their last draw put them, so call
// redrawAll() once the scene and instances are set up, as the host draws
// its viewports before the user can press anything.
// A press that grabs nothing does nothing but the `down` calls. A click is a
// press, one drag step on the spot and a release, so buttons act on it.
#pragma once

#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "host/api.h"
#include "simhost/host/displaylist.h"
#include "simhost/host/handles.h"
#include "simhost/host/host.h"

namespace simhost {

// Scripted gestures aim at handle points exactly and keep to a tight radius.
constexpr double PICK_RADIUS = 6;
// A person aims at what is drawn: the knob (8 x 16) and the key buttons
// (14 x 14) lie up to about 15.3 pixels from their handle points, the
// title icons (16 x 16) up to 11.3 from theirs. The nearest handle wins,
// and the window keeps a press within ROW_REACH above or below a handle,
// so neighbouring rows 20 pixels apart get their own presses even where
// one row's knob sits far from the pointer and the next row's near it.
constexpr double REACH_RADIUS = 16;

struct WindowPoint {
  double x = 0, y = 0;
};

// What a press took hold of.
enum class Grab { Nothing, Panel, Handle };

// One handle of one instance; instance -1 for none.
struct HandleRef {
  int instance = -1, index = -1;
  bool operator==(const HandleRef &) const = default;
};

class Mouse {
 public:
  explicit Mouse(Host &host) : host_(host) {}

  // Presses the button at window point (x, y) of viewport view. Throws
  // std::logic_error while the button is already down.
  Grab press(int view, double x, double y);
  // Moves the pointer with the button down; nothing when it is up.
  void dragTo(double x, double y);
  // Lets the button go and redraws every viewport; nothing when it is up.
  void release();

  // press, one drag step at the same point, release.
  Grab click(int view, WindowPoint at);
  // press at from, one drag step to to, release.
  Grab drag(int view, WindowPoint from, WindowPoint to);

  // How near a press must be to a handle to take it.
  void setPickRadius(double pixels) { pickRadius_ = pixels; }
  double pickRadius() const { return pickRadius_; }
  // How far above or below a handle a press may be and still take it,
  // within the pick radius; no limit unless set.
  void setVerticalReach(double pixels) { verticalReach_ = pixels; }
  double verticalReach() const { return verticalReach_; }
  // The point of a viewport that the pick radius is measured from for a
  // handle at this window point (such as the middle of what is drawn
  // there); the handle point itself unless set.
  using ReachCentre = std::function<WindowPoint(int view, WindowPoint handle)>;
  void setReachCentre(ReachCentre centre) { reachCentre_ = std::move(centre); }
  // The handle a press at (x, y) of viewport view would take unless an
  // overlay claims the press; asks only `count` and `handle`.
  HandleRef handleAt(int view, double x, double y) const;

  bool buttonDown() const { return down_; }
  Grab grab() const { return grab_; }
  int grabbedInstance() const { return instance_; }  // -1 when nothing is held
  int grabbedHandle() const { return handle_; }      // -1 unless a handle is held
  // The tool event of the last press or drag step, as the overlays got it.
  const ToolEvent &lastEvent() const { return last_; }

  // Window point of an instance's handle in a viewport, through the overlay's
  // `handle` and the viewport's projection; none for an index the overlay
  // does not offer.
  std::optional<WindowPoint> handlePoint(int instance, int view, int index) const;
  // The same for a handle named by what it is, numbered as the bank's
  // handle map says; none when the bank has no such handle.
  std::optional<WindowPoint> pointOf(int instance, int view, const HandleMap &bank,
                                     const Handle &what) const;

  // Redraws every viewport: draws every active overlay into a fresh display list.
  void redrawAll();
  // The display list of a viewport's last redraw; empty before the first.
  // Throws std::out_of_range for an unknown viewport.
  const DisplayList &displayList(int view) const;

 private:
  struct Candidate {
    int instance = -1, index = -1, number = 0;
    double distance = 0;
  };

  ToolEvent eventAt(int view, double x, double y) const;
  int claimingInstance(const ToolEvent &event);
  Candidate nearestHandle(const ToolEvent &event, double x, double y) const;
  const ViewportInfo &viewports() const;

  Host &host_;
  double pickRadius_ = PICK_RADIUS;
  double verticalReach_ = std::numeric_limits<double>::infinity();
  ReachCentre reachCentre_;
  bool down_ = false;
  Grab grab_ = Grab::Nothing;
  int view_ = 0;
  double pressX_ = 0, pressY_ = 0;
  ToolEvent last_{};
  int instance_ = -1;
  int handle_ = -1;
  std::vector<DisplayList> screens_;
};

}  // namespace simhost
