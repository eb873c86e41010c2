/*
 * Draws one instance by itself into a display list and compares the result with the state read
 * from its record and from the scene. The recorded quads are indexed by top edge, so a check looks
 * up the box the profile expects instead of scanning the drawing. Each check returns an empty
 * string or the text of its first fault, and adds to a counter for what it really compared. The
 * drawing has to come before the record is read and the handles are asked for their points,
 * because the expected boxes follow the layout of the last draw. The same lookup also measures the
 * track a knob sits on.
 */
#include "simhost/validate/rules/drawn.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "simhost/host/displaylist.h"
#include "simhost/validate/rules/invariants.h"

namespace simhost::validate {

namespace {

// The tolerance is relative with a floor: 1e-6 for magnitudes up to 1, and 0.0005 at 500. A NaN on
// either side compares as not near.
bool near(double a, double b) {
  return std::fabs(a - b) <= 1e-6 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// A quad as drawn, and whether an icon's texture was on for it.
struct DrawnQuad {
  Box box;
  bool textured = false;
  std::size_t call = 0;
};

// The quads of a drawing, by their top edge.
using Quads = std::multimap<double, DrawnQuad>;

// A multimap keeps quads that share a top edge, as the icons of one row can.
Quads quads(const DisplayList &list) {
  Quads found;
  for (const simhost::DrawnQuad &quad : drawnQuads(list))
    found.emplace(quad.top, DrawnQuad{Box{quad.left, quad.top, quad.width(), quad.height()},
                                      quad.textured, quad.index});
  return found;
}

// The quads whose top edge is near y.
std::pair<Quads::const_iterator, Quads::const_iterator> atTop(const Quads &drawn, double y) {
  // The same tolerance as near, taken from y alone, so that the two bounds enclose the candidates
  // without visiting other rows.
  const double slack = 1e-6 * std::max(1.0, std::fabs(y));
  return {drawn.lower_bound(y - slack), drawn.upper_bound(y + slack)};
}

// Finds the first quad of the wanted size, texture state and top edge, or null. With anyX the left
// edge is ignored, which lets a caller find a knob that was drawn at the wrong place. The pointer
// leads into drawn and is valid only while that map lives.
const DrawnQuad *quadAt(const Quads &drawn, bool textured, const Box &box, bool anyX) {
  for (auto [at, end] = atTop(drawn, box.y); at != end; ++at) {
    const DrawnQuad &quad = at->second;
    if (quad.textured == textured && near(quad.box.width, box.width) &&
        near(quad.box.height, box.height) && (anyX || near(quad.box.x, box.x)))
      return &quad;
  }
  return nullptr;
}

// The edges count as inside, with a small slack for rounding.
bool inside(const Box &box, double x, double y) {
  const auto within = [](double v, double lo, double size) {
    const double slack = 1e-6 * std::max({1.0, std::fabs(lo), std::fabs(size)});
    return v >= lo - slack && v <= lo + size + slack;
  };
  return within(x, box.x, box.width) && within(y, box.y, box.height);
}

std::string boxText(const Box &box) {
  return numberText(box.x) + ", " + numberText(box.y) + " (" + numberText(box.width) + " x " +
         numberText(box.height) + ")";
}

// Nothing of a collapsed bank below its title strip.
std::string collapsedFault(const Profile &profile, const InstanceView &view,
                           const DisplayList &list) {
  // y grows downwards. With view.y at 100 and a strip of 20, a point at y 120 passes and one at
  // 121 is a fault.
  const double bottom = view.y + profile.overlay.titleStripHeight;
  for (std::size_t i = 0; i < list.size(); ++i)
    for (const DrawPoint &point : list[i].points)
      if (point[1] > bottom + 1e-6 * std::max(1.0, std::fabs(bottom)))
        return "a collapsed bank drew below its title strip (bottom " + numberText(bottom) +
               "): drawing call " + std::to_string(i) + " at y " + numberText(point[1]);
  return {};
}

std::string knobsFault(const Profile &profile, const InstanceView &view, const Quads &drawn,
                       long &checked) {
  for (int s = 0; s < static_cast<int>(view.sliders.size()); ++s) {
    const std::optional<Box> expected =
        profile.overlay.handleIcon(view, profile.overlay.index(view, {HandleRole::Knob, s}));
    // A slider without an expected knob icon is passed over and not counted.
    if (!expected) continue;
    ++checked;
    const SliderView &slider = view.sliders[static_cast<std::size_t>(s)];
    // The search leaves x open, so a knob of the right size and row but the wrong x is reported
    // with both positions rather than as not drawn.
    const DrawnQuad *knob = quadAt(drawn, true, *expected, true);
    const std::string which = "the knob of slider " + std::to_string(s);
    if (!knob) return which + " is not drawn; expected at " + boxText(*expected);
    if (!near(knob->box.x, expected->x))
      return which + " is drawn at x " + numberText(knob->box.x) + "; its value " +
             numberText(slider.value) + " in " + numberText(slider.rangeMin) + " .. " +
             numberText(slider.rangeMax) + " puts it at x " + numberText(expected->x);
  }
  return {};
}

// The right-aligned text anchored at x, y; none when there is none.
const DrawCommand *rightAlignedText(const DisplayList &list, double x, double y) {
  // Anchor and justification alone identify the text; its content is left to the caller, which can
  // then tell a wrong text from a missing one.
  for (const DrawCommand &command : list.commands())
    if (command.op == DrawOp::Text && command.justify == JUSTIFY_RIGHT && !command.points.empty() &&
        near(command.points[0][0], x) && near(command.points[0][1], y))
      return &command;
  return nullptr;
}

std::string valueTextsFault(const Profile &profile, const InstanceView &view,
                            const DisplayList &list, long &checked) {
  for (int s = 0; s < static_cast<int>(view.sliders.size()); ++s) {
    const SliderView &slider = view.sliders[static_cast<std::size_t>(s)];
    const auto [x, y] = profile.overlay.valueTextAnchor(view, s);
    const DrawCommand *shown = rightAlignedText(list, x, y);
    const std::string which = "slider " + std::to_string(s);
    // A slider without a channel must show no text at its anchor. It does not add to the count.
    if (!slider.channel) {
      if (shown)
        return which + " holds no channel but shows the value text \"" + shown->text + "\"";
      continue;
    }
    ++checked;
    // The texts are compared character for character, so a difference in rounding or unit is a
    // fault too.
    const std::string expected = profile.units.valueText(slider);
    if (shown && shown->text == expected) continue;
    // Enough for "0x", the eight hex digits of a 32-bit value and the terminating null.
    char flags[16];
    std::snprintf(flags, sizeof flags, "0x%x", slider.flags);
    return which +
           (shown ? " shows the value text \"" + shown->text + "\"" : " shows no value text") +
           ", but its value " + numberText(slider.value, 17) + " with the flags " + flags +
           " reads \"" + expected + "\"";
  }
  return {};
}

enum class Mark { None, Outlined, Filled };

const char *markText(Mark mark) {
  return mark == Mark::Filled     ? "a filled mark (a key at its time)"
         : mark == Mark::Outlined ? "an outlined mark (keys elsewhere)"
                                  : "no mark (no keys)";
}

// What the scene calls for, independent of the drawing. A channel the scene no longer finds, a
// missing envelope and one without keys all give None. With keys at 0 and 1, time 1 gives Filled
// and time 0.5 gives Outlined.
Mark trueMark(Scene &scene, const SliderView &slider, double time) {
  if (!slider.channel || !scene.channel(slider.channel)) return Mark::None;
  const Envelope *envelope = scene.envelope(scene.channelEnvelope(slider.channel));
  if (!envelope || envelope->keys().empty()) return Mark::None;
  return envelope->find(time) >= 0 ? Mark::Filled : Mark::Outlined;
}

// The full square is tried first. Failing that, an untextured quad with the square's left, top and
// width but less height is taken as the top edge of an outline: for an 8 x 8 square, an 8 x 1 quad
// at the same corner.
Mark drawnMark(const Quads &drawn, const Box &square) {
  if (quadAt(drawn, false, square, false)) return Mark::Filled;
  for (auto [at, end] = atTop(drawn, square.y); at != end; ++at) {
    const DrawnQuad &quad = at->second;
    if (!quad.textured && near(quad.box.x, square.x) && near(quad.box.width, square.width) &&
        quad.box.height < square.height)
      return Mark::Outlined;
  }
  return Mark::None;
}

std::string keyMarksFault(const Profile &profile, Scene &scene, const InstanceView &view,
                          const Quads &drawn, long &checked) {
  for (int s = 0; s < static_cast<int>(view.sliders.size()); ++s) {
    if (!profile.overlay.showsRow(view, s)) continue;
    // Rows that call for no mark count as well, since a mark drawn there is a fault.
    ++checked;
    const SliderView &slider = view.sliders[static_cast<std::size_t>(s)];
    const Mark truth = trueMark(scene, slider, view.evalTime);
    const Mark shown = drawnMark(drawn, profile.overlay.keyMark(view, s));
    if (shown != truth)
      return "slider " + std::to_string(s) + " shows " + markText(shown) + ", but its channel " +
             (slider.channel && scene.channel(slider.channel)
                  ? "\"" + scene.channelPath(slider.channel) + "\""
                  : std::string("(none)")) +
             " calls for " + markText(truth) + " at the time " + numberText(view.evalTime);
  }
  return {};
}

// Ties what is drawn to what can be grabbed: the point the mouse gets for a handle must lie on the
// icon drawn for it. It relies on the instance having just been drawn into this same view.
std::string handlesFault(const Profile &profile, Host &host, const Mouse &mouse, int instance,
                         int view, const InstanceView &state, const Quads &drawn, long &checked) {
  Instance &held = host.instance(instance);
  ToolEvent event{};
  event.view = view;
  // The number of handles comes from the module's own callback; without one there are none to
  // check.
  const int handles = held.overlay.count ? held.overlay.count(held.data, &event) : 0;
  for (int h = 0; h < handles; ++h) {
    const std::optional<Box> expected = profile.overlay.handleIcon(state, h);
    if (!expected) continue;
    const HandleKind kind = profile.overlay.kind(state, h);
    // A knob is accepted at any x, because the handle is compared with the icon as drawn, not with
    // where the value would put it.
    const DrawnQuad *icon = quadAt(drawn, true, *expected, kind.role == HandleRole::Knob);
    if (!icon) continue;  // what is drawn where is the other checks' matter
    const std::optional<WindowPoint> offered = mouse.handlePoint(instance, view, h);
    if (!offered)
      return handleName(profile, state, h) + " is drawn but not offered as handle " +
             std::to_string(h);
    const WindowPoint point = *offered;
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) continue;
    ++checked;
    if (!inside(icon->box, point.x, point.y))
      return handleName(profile, state, h) + " (handle " + std::to_string(h) + ") lies at " +
             numberText(point.x) + ", " + numberText(point.y) +
             ", outside the icon drawn for it at " + boxText(icon->box);
  }
  return {};
}

// The instance drawn alone into the last viewport, the one a redraw of
// every viewport draws last and whose layout the handles report; none
// without an active overlay or a viewport.
std::optional<DisplayList> drawnAlone(Host &host, int instance) {
  Instance &held = host.instance(instance);
  // This is -1 when there are no viewports, which the next test turns away before a list is made.
  const int v = host.viewports().count() - 1;
  if (!held.overlayActive || !held.overlay.draw || v < 0) return std::nullopt;
  std::optional<DisplayList> list(std::in_place, v);
  DrawAccess access = list->access();
  held.overlay.draw(held.data, &access);
  return list;
}

}  // namespace

// Returns the left end and length of the line under a handle's icon, and the icon's centre x.
// There is no result when nothing was drawn, the handle has no icon, or no line fits.
std::optional<DrawnTrack> drawnTrack(const Profile &profile, Host &host, int instance, int handle) {
  const std::optional<DisplayList> list = drawnAlone(host, instance);
  if (!list) return std::nullopt;
  const InstanceView view = profile.inspect(host.instanceData(instance));
  const std::optional<Box> expected = profile.overlay.handleIcon(view, handle);
  const Quads drawn = quads(*list);
  const DrawnQuad *knob = expected ? quadAt(drawn, true, *expected, true) : nullptr;
  if (!knob) return std::nullopt;
  const double x = knob->box.x + knob->box.width / 2, y = knob->box.y + knob->box.height / 2;
  for (const DrawCommand &command : list->commands()) {
    if (command.op != DrawOp::Line || command.points.size() != 2) continue;
    const DrawPoint &a = command.points[0], &b = command.points[1];
    const double left = std::min(a[0], b[0]), right = std::max(a[0], b[0]);
    // The line must be level with the icon's centre and reach over it, ends included. An icon at x
    // 40, 10 wide, has its centre at 45; a line from 20 to 120 then gives 20, 100 and 45.
    if (near(a[1], y) && near(b[1], y) && (near(x, left) || x > left) &&
        (near(x, right) || x < right))
      return DrawnTrack{left, right - left, x};
  }
  return std::nullopt;
}

std::string handleName(const Profile &profile, const InstanceView &view, int handle) {
  const HandleKind kind = profile.overlay.kind(view, handle);
  // Built for every role, but used only by those that belong to a slider; for the others the
  // number is -1 by default.
  const std::string slider = " of slider " + std::to_string(kind.slider);
  switch (kind.role) {
    case HandleRole::Knob:
      return "the knob" + slider;
    case HandleRole::PrevKey:
      return "the previous-key button" + slider;
    case HandleRole::NextKey:
      return "the next-key button" + slider;
    case HandleRole::Resize:
      return "the resize handle";
    case HandleRole::Move:
      return "the move handle";
    case HandleRole::Collapse:
      return "the collapse button";
    case HandleRole::Graph:
      return "the graph-editor button";
    case HandleRole::PoseKey:
      return "the pose-key button";
    case HandleRole::CopyPose:
      return "the copy-pose button";
    case HandleRole::PastePose:
      return "the paste-pose button";
    case HandleRole::Tween:
      return "the tween knob";
    case HandleRole::ScrollThumb: return "the scroll thumb";
    case HandleRole::Label: return "the label" + slider;
    case HandleRole::MirrorLeftOntoRight: return "the left-onto-right button";
    case HandleRole::MirrorRightOntoLeft: return "the right-onto-left button";
    // Leaves the switch, so that the handle is named by its bare index.
    case HandleRole::Unknown:
      break;
  }
  return "handle " + std::to_string(handle);
}

// An empty result means either that no fault was found or that there was nothing to draw; the
// counters tell the two apart.
std::string drawnFault(const Profile &profile, Host &host, const Mouse &mouse, int instance,
                       DrawnCounts &counts) {
  const std::optional<DisplayList> drawing = drawnAlone(host, instance);
  if (!drawing) return {};
  const DisplayList &list = *drawing;
  const int v = list.view();
  const InstanceView view = profile.inspect(host.instanceData(instance));
  const Quads drawn = quads(list);
  std::string fault;
  // A collapsed bank is held only to its title strip, since its knobs, texts and marks are not
  // expected.
  if (view.collapsed != 0) {
    ++counts.collapsedDraws;
    fault = collapsedFault(profile, view, list);
  } else {
    fault = knobsFault(profile, view, drawn, counts.knobs);
    // Each further check runs only while no fault is found, so the first one is reported and the
    // later counters stay as they were.
    if (fault.empty()) fault = valueTextsFault(profile, view, list, counts.valueTexts);
    if (fault.empty() && (view.flags & profile.overlay.keyMarksBit))
      fault = keyMarksFault(profile, host.scene(), view, drawn, counts.keyMarks);
  }
  // The handles are checked for collapsed banks too, as a handle with an icon in the title strip
  // can still be offered.
  if (fault.empty())
    fault = handlesFault(profile, host, mouse, instance, v, view, drawn, counts.handles);
  if (fault.empty()) return {};
  return "instance " + std::to_string(instance) + ", viewport " + std::to_string(v) + ": " + fault;
}

}  // namespace simhost::validate
