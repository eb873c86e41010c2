// Gestures on the overlay in the current viewport.
#include "simhost/session/commands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "simhost/host/displaylist.h"
#include "simhost/session/dump.h"
#include "simhost/host/fonts.h"
#include "simhost/host/renderer.h"
#include "simhost/host/scenefile.h"

namespace simhost {

namespace {

// The title strip takes a press between these insets from the panel's left
// and right edges, in its top TITLE_STRIP pixels; the rest holds buttons.
constexpr double TITLE_LEFT_INSET = 16;
constexpr double TITLE_RIGHT_INSET = 48;
constexpr double TITLE_STRIP = 16;

}  // namespace

void Session::Handlers::view(Session &s, const Command &c) {
  const int view = c.integer(0);
  if (!s.host_.viewports().valid(view))
    c.fail(0, "no viewport " + std::to_string(view) + "; there are " +
                  std::to_string(s.host_.viewports().count()));
  s.view_ = view;
}

// Readies a gesture: the button must be up and the viewports show the
// scene as it is, the gesture's viewport drawn last.
void Session::Handlers::beginGesture(Session &s, const Command &c) {
  if (s.mouse_.buttonDown()) c.fail(0, "the button is still down; release it first");
  s.redraw();
}

// Presses at the target, drags by (dx, dy) and releases. A press that
// takes hold of anything but the target (nothing, another handle, another
// bank lying over the current one) is let go at once and is an error.
void Session::Handlers::dragFrom(Session &s, const Command &c, Target target, double dx, double dy) {
  const Grab wanted = target.handle < 0 ? Grab::Panel : Grab::Handle;
  const Grab grabbed = s.mouse_.press(s.view_, target.at.x, target.at.y);
  const int holder = s.mouse_.grabbedInstance();
  const int handle = s.mouse_.grabbedHandle();
  if (grabbed != wanted || holder != s.current_ || handle != target.handle) {
    s.mouse_.release();
    const std::string what = grabbed == Grab::Nothing ? "nothing"
                             : holder != s.current_   ? "bank " + std::to_string(holder)
                                                      : "another part of the bank";
    c.fail(0, "the press at " + formatNumber(target.at.x) + ", " + formatNumber(target.at.y) +
                  " took hold of " + what);
  }
  s.mouse_.dragTo(target.at.x + dx, target.at.y + dy);
  s.mouse_.release();
}

Session::Handlers::Target Session::Handlers::sliderTarget(Session &s, const Command &c, SliderPart part) {
  const int slider = c.integer(0);
  const int count = bank(s, c)["count"].get<int>();
  if (slider < 0 || slider >= count)
    c.fail(0, "no slider " + std::to_string(slider) + "; the bank has " + std::to_string(count));
  beginGesture(s, c);
  try {
    return {s.mouse_.sliderPoint(s.current_, s.view_, slider, part),
            3 * slider + static_cast<int>(part)};
  } catch (const std::out_of_range &) {
    c.fail(0, "slider " + std::to_string(slider) +
                  " offers no handles now (is the bank collapsed?)");
  }
}

// The four panel handles follow the three of each slider.
Session::Handlers::Target Session::Handlers::panelTarget(Session &s, const Command &c, PanelPart part) {
  const int count = bank(s, c)["count"].get<int>();
  beginGesture(s, c);
  return {s.mouse_.panelPoint(s.current_, s.view_, part), 3 * count + static_cast<int>(part)};
}

void Session::Handlers::requireBank(Session &s, const Command &c) { s.requireBank(c); }

void Session::Handlers::dragKnob(Session &s, const Command &c) {
  dragFrom(s, c, sliderTarget(s, c, SliderPart::Knob), c.number(1), 0);
}

void Session::Handlers::clickPrev(Session &s, const Command &c) {
  dragFrom(s, c, sliderTarget(s, c, SliderPart::PrevKey), 0, 0);
}

void Session::Handlers::clickNext(Session &s, const Command &c) {
  dragFrom(s, c, sliderTarget(s, c, SliderPart::NextKey), 0, 0);
}

void Session::Handlers::dragResize(Session &s, const Command &c) {
  dragFrom(s, c, panelTarget(s, c, PanelPart::Resize), c.number(0), 0);
}

void Session::Handlers::dragMove(Session &s, const Command &c) {
  dragFrom(s, c, panelTarget(s, c, PanelPart::Move), c.number(0), c.number(1));
}

void Session::Handlers::clickCollapse(Session &s, const Command &c) {
  dragFrom(s, c, panelTarget(s, c, PanelPart::Collapse), 0, 0);
}

void Session::Handlers::clickGraph(Session &s, const Command &c) {
  dragFrom(s, c, panelTarget(s, c, PanelPart::Graph), 0, 0);
}

void Session::Handlers::clickPose(Session &s, const Command &c) {
  if (!bank(s, c)["poseKey"].get<bool>()) c.fail(0, "the bank shows no pose-key button");
  dragFrom(s, c, panelTarget(s, c, PanelPart::PoseKey), 0, 0);
}

// A press in the middle of the title strip's grab area drags the panel.
void Session::Handlers::dragTitle(Session &s, const Command &c) {
  const nlohmann::ordered_json b = bank(s, c);
  const double x = b["x"].get<double>(), y = b["y"].get<double>();
  const double width = b["width"].get<double>();
  beginGesture(s, c);
  const double left = x + TITLE_LEFT_INSET, right = x + width - TITLE_RIGHT_INSET;
  if (right - left < 2) c.fail(0, "the title strip is too narrow to take hold of");
  dragFrom(s, c, {{(left + right) / 2, y + TITLE_STRIP / 2}, -1}, c.number(0), c.number(1));
}

void Session::Handlers::press(Session &s, const Command &c) {
  if (s.mouse_.buttonDown()) c.fail(0, "the button is already down; release it first");
  s.mouse_.press(s.view_, c.number(0), c.number(1));
}

void Session::Handlers::dragTo(Session &s, const Command &c) {
  if (!s.mouse_.buttonDown()) c.fail(0, "the button is up; press it first");
  s.mouse_.dragTo(c.number(0), c.number(1));
}

void Session::Handlers::release(Session &s, const Command &c) {
  if (!s.mouse_.buttonDown()) c.fail(0, "the button is up; press it first");
  s.mouse_.release();
}

}  // namespace simhost
