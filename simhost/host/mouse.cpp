/*
 * Carries one mouse gesture from press to release through the overlay functions of the host's
 * instances. A press turns the window point into a tool event and settles who holds the gesture;
 * drag steps then reach that holder alone, while the release reaches every active overlay that
 * takes it. Holder, press point and last event persist between calls, so drag steps and releases
 * have no effect until a press has succeeded. The handle search also serves hover queries without
 * touching that state.
 */
#include "simhost/host/mouse.h"

#include <cmath>
#include <limits>
#include <string>

namespace simhost {

namespace {

// Pixel displacement of the pointer since the press, held within int range.
int pixelsMoved(double from, double to) {
  // Rounded first, so a move from 10.4 to 13 counts as 3. The negated tests below also catch NaN,
  // which fails every comparison and returns the lowest int instead of reaching a cast that is
  // undefined for it.
  double moved = std::round(to - from);
  if (!(moved > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (!(moved < std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(moved);
}

bool hasOverlay(const Instance &instance) { return instance.overlayActive && instance.data; }

// Nearer wins; on equal distance the higher handle number, then the later instance.
bool betterCandidate(double distance, int number, double bestDistance, int bestNumber) {
  // Only exactly equal distances count as a tie. Since candidates come in scan order, >= lets the
  // later one win when the numbers match too, even within one instance.
  if (distance != bestDistance) return distance < bestDistance;
  return number >= bestNumber;
}

}  // namespace

const ViewportInfo &Mouse::viewports() const {
  auto *info = static_cast<const ViewportInfo *>(host_.service(SERVICE_VIEWPORTS));
  if (!info || !info->project || !info->unproject)
    throw std::logic_error("the mouse needs the \"LW Viewport Info 3\" service");
  return *info;
}

ToolEvent Mouse::eventAt(int view, double x, double y) const {
  ToolEvent event{};
  const double window[3] = {x, y, 0};
  viewports().unproject(view, window, event.pos);
  event.view = view;
  return event;
}

// ---- Gestures -------------------------------------------------------------------

Grab Mouse::press(int view, double x, double y) {
  if (down_) throw std::logic_error("press while the mouse button is already down");
  // Made before down_ is set: if the viewport service is missing, the throw leaves the button up
  // and a later press possible.
  last_ = eventAt(view, x, y);
  down_ = true;
  view_ = view;
  pressX_ = x;
  pressY_ = y;
  grab_ = Grab::Nothing;
  handle_ = -1;
  instance_ = claimingInstance(last_);
  if (instance_ >= 0) return grab_ = Grab::Panel;

  Candidate nearest = nearestHandle(last_, x, y);
  if (nearest.instance < 0) return grab_;
  instance_ = nearest.instance;
  // The index is what adjust receives; the number that the overlay's handle function returned only
  // settles ties.
  handle_ = nearest.index;
  Instance &held = host_.instance(instance_);
  if (held.overlay.start) held.overlay.start(held.data, &last_);
  return grab_ = Grab::Handle;
}

void Mouse::dragTo(double x, double y) {
  if (!down_) return;
  last_ = eventAt(view_, x, y);
  // Measured from the press, not the previous step: pressed at x = 100, steps to 110 and 125 give
  // dx 10 and 25.
  last_.dx = pixelsMoved(pressX_, x);
  last_.dy = pixelsMoved(pressY_, y);
  // instance_ is -1 here, so the lookup below must not be reached.
  if (grab_ == Grab::Nothing) return;
  Instance &held = host_.instance(instance_);
  if (grab_ == Grab::Panel && held.overlay.move) held.overlay.move(held.data, &last_);
  if (grab_ == Grab::Handle && held.overlay.adjust) held.overlay.adjust(held.data, &last_, handle_);
}

void Mouse::release() {
  if (!down_) return;
  for (std::size_t i = 0; i < host_.instanceCount(); ++i) {
    Instance &instance = host_.instance(static_cast<int>(i));
    if (hasOverlay(instance) && instance.overlay.up) instance.overlay.up(instance.data, &last_);
  }
  // Cleared only after the up calls, so the gesture's state can still be read during them.
  down_ = false;
  grab_ = Grab::Nothing;
  instance_ = -1;
  handle_ = -1;
  redrawAll();
}

Grab Mouse::click(int view, WindowPoint at) { return drag(view, at, at); }

Grab Mouse::drag(int view, WindowPoint from, WindowPoint to) {
  // Kept because release resets grab_.
  Grab grabbed = press(view, from.x, from.y);
  dragTo(to.x, to.y);
  release();
  return grabbed;
}

// Every overlay sees the press; the last that claims it keeps it.
int Mouse::claimingInstance(const ToolEvent &event) {
  int claimed = -1;
  for (std::size_t i = 0; i < host_.instanceCount(); ++i) {
    Instance &instance = host_.instance(static_cast<int>(i));
    if (!hasOverlay(instance) || !instance.overlay.down) continue;
    if (instance.overlay.down(instance.data, &event)) claimed = static_cast<int>(i);
  }
  return claimed;
}

Mouse::Candidate Mouse::nearestHandle(const ToolEvent &event, double x, double y) const {
  Candidate best;
  for (std::size_t i = 0; i < host_.instanceCount(); ++i) {
    Instance &instance = host_.instance(static_cast<int>(i));
    if (!hasOverlay(instance) || !instance.overlay.count || !instance.overlay.handle) continue;
    int handles = instance.overlay.count(instance.data, &event);
    for (int index = 0; index < handles; ++index) {
      double world[3] = {0, 0, 0}, window[3] = {0, 0, 0};
      int number = instance.overlay.handle(instance.data, &event, index, world);
      // A negative number means the overlay does not offer this handle.
      if (number < 0) continue;
      viewports().project(event.view, world, window);
      WindowPoint from{window[0], window[1]};
      if (reachCentre_) from = reachCentre_(event.view, from);
      double distance = std::hypot(from.x - x, from.y - y);
      // Both limits are inclusive. With a radius of 6, a handle 3 across and 4 down (distance 5)
      // is in reach, one 4 across and 5 down (about 6.4) is not.
      if (distance > pickRadius_ || std::fabs(from.y - y) > verticalReach_) continue;
      // The first candidate skips the comparison, as the default distance of 0 would beat nearly
      // everything.
      if (best.instance >= 0 && !betterCandidate(distance, number, best.distance, best.number))
        continue;
      best = {static_cast<int>(i), index, number, distance};
    }
  }
  return best;
}

HandleRef Mouse::handleAt(int view, double x, double y) const {
  const Candidate nearest = nearestHandle(eventAt(view, x, y), x, y);
  return {nearest.instance, nearest.instance < 0 ? -1 : nearest.index};
}

// ---- Handle positions -------------------------------------------------------------

std::optional<WindowPoint> Mouse::handlePoint(int instance, int view, int index) const {
  Instance &held = host_.instance(instance);
  ToolEvent event{};
  event.view = view;
  double world[3] = {0, 0, 0}, window[3] = {0, 0, 0};
  if (!held.overlay.handle || held.overlay.handle(held.data, &event, index, world) < 0)
    return std::nullopt;
  // This is the handle's own point, without the shift reachCentre_ may apply when picking.
  viewports().project(view, world, window);
  return WindowPoint{window[0], window[1]};
}

std::optional<WindowPoint> Mouse::pointOf(int instance, int view, const HandleMap &bank,
                                          const Handle &what) const {
  const std::optional<int> index = bank.indexOf(what);
  if (!index) return std::nullopt;
  return handlePoint(instance, view, *index);
}

// ---- Display ----------------------------------------------------------------------

void Mouse::redrawAll() {
  // Lists are added in viewport order, so the position in screens_ is the viewport number.
  // References from displayList end here.
  screens_.clear();
  for (int view = 0; view < host_.viewports().count(); ++view)
    screens_.push_back(drawOverlays(host_, view));
}

const DisplayList &Mouse::displayList(int view) const {
  static const DisplayList empty;
  if (!host_.viewports().valid(view))
    throw std::out_of_range("no viewport " + std::to_string(view));
  if (static_cast<std::size_t>(view) >= screens_.size()) return empty;
  return screens_[view];
}

}  // namespace simhost
