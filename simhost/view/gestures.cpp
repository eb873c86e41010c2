#include "simhost/view/gestures.h"

#include <cairo.h>

#include <cmath>
#include <variant>
#include <vector>

#include "simhost/session/dump.h"
#include "simhost/session/inspect.h"
#include "simhost/view/summary.h"

namespace simhost::view {

namespace {

std::string bankName(int instance) { return "bank " + std::to_string(instance + 1); }

// The icon drawn around a window point, as a box.
std::optional<Box> drawnIcon(const DisplayList &drawn, WindowPoint at) {
  const std::optional<DrawnQuad> icon = iconAt(drawn, at.x, at.y);
  if (!icon) return std::nullopt;
  return Box{icon->left, icon->top, icon->width(), icon->height()};
}

}  // namespace

Gestures::Gestures(WindowState &window, Notices &notices, Playback &playback, Steps &steps)
    : window_(window),
      notices_(notices),
      playback_(playback),
      steps_(steps),
      savedPickRadius_(window.mouse.pickRadius()),
      savedVerticalReach_(window.mouse.verticalReach()) {
  window_.mouse.setPickRadius(REACH_RADIUS);
  window_.mouse.setVerticalReach(ROW_REACH);  // a press on a row takes no handle of the next
  window_.mouse.setReachCentre(
      [this](int view, WindowPoint handle) { return reachCentre(view, handle); });
}

Gestures::~Gestures() {
  window_.mouse.setPickRadius(savedPickRadius_);
  window_.mouse.setVerticalReach(savedVerticalReach_);
  window_.mouse.setReachCentre(nullptr);
}

// ---- Presses, drags, releases -----------------------------------------------------------

void Gestures::press(const InputEvent &event) {
  const double x = event.x, y = event.y;
  if (holding()) return;
  const Rect area = window_.viewportArea();
  if (area.contains(x, y)) {
    window_.mouse.press(window_.view, x - area.x, y - area.y);
    beginGesture();
  } else if (window_.timelineArea().contains(x, y)) {
    if (event.shift && beginKeyDrag(x, y, event.ctrl)) return;
    scrubbing_ = true;
    scrubTo(x);
  }
}

void Gestures::moveTo(double x, double y) {
  Mouse &mouse = window_.mouse;
  const Rect area = window_.viewportArea();
  if (mouse.buttonDown()) {
    mouse.dragTo(x - area.x, y - area.y);
    followGesture();
  }
  if (scrubbing_) scrubTo(x);
  if (keyDrag_) keyDrag_->to = frameAtX(window_.timelineArea(), playback_.timelineSpan(), x);
  if (!mouse.buttonDown()) hoverAt(x, y);
}

// The button comes up with a last drag step at the release point, as a
// scripted click makes one: the overlay's buttons act on it. Keys dragged
// in time go where it came up, as one step.
void Gestures::release(double x, double y) {
  Host &host = window_.host;
  Mouse &mouse = window_.mouse;
  if (scrubbing_) scrubTo(x);
  scrubbing_ = false;
  if (keyDrag_) {
    KeyDrag drag = *std::exchange(keyDrag_, std::nullopt);
    drag.to = frameAtX(window_.timelineArea(), playback_.timelineSpan(), x);
    playback_.holdSpan(false);
    return steps_.moveKeys(drag);
  }
  if (!mouse.buttonDown()) return;
  const Rect area = window_.viewportArea();
  const std::size_t graphed = host.graphEditor.size();
  mouse.dragTo(x - area.x, y - area.y);
  followGesture();
  mouse.release();
  endGesture();
  if (host.graphEditor.size() > graphed)
    notices_.say("graph editor: " + std::to_string(host.graphEditor.size() - graphed) +
                 " channels");
  hoverAt(x, y);
}

void Gestures::letGo() {
  scrubbing_ = false;
  if (keyDrag_) playback_.holdSpan(false);
  keyDrag_.reset();
  if (window_.mouse.buttonDown()) window_.mouse.release();
}

void Gestures::scrubTo(double x) {
  Host &host = window_.host;
  const int frame = frameAtX(window_.timelineArea(), playback_.timelineSpan(), x);
  if (std::fabs(frame / host.fps() - host.time()) > 1e-9) playback_.goToFrame(frame);
}

// A Shift+press on a key diamond of the timeline takes the current bank's
// keys at that frame; Ctrl with it copies them. The timeline holds its
// frames until the release.
bool Gestures::beginKeyDrag(double x, double y, bool copy) {
  Host &host = window_.host;
  if (window_.bank < 0) return false;
  const std::optional<int> frame = keyFrameAt(window_.timelineArea(), playback_.timelineSpan(),
                                              host.fps(), bankKeyTimes(host, window_.bank), x, y);
  if (!frame) return false;
  playback_.holdSpan(true);
  keyDrag_ = KeyDrag{*frame, *frame, copy};
  return true;
}

// ---- What a gesture is and says -----------------------------------------------------------

// What the press took hold of, named for the status line once undone.
void Gestures::beginGesture() {
  Host &host = window_.host;
  Mouse &mouse = window_.mouse;
  gesture_.clear();
  selects_.clear();
  kind_ = Kind::Other;
  gestureSlider_ = -1;
  const int instance = gestureBank_ = mouse.grabbedInstance();
  if (instance < 0) return;
  if (mouse.grab() == Grab::Panel) {
    gesture_ = "move of " + bankName(instance);
    return;
  }
  const int handle = mouse.grabbedHandle();
  const HandleMap handles = handleMap(host, instance);
  const std::optional<Handle> what = handles.at(handle);
  if (!what) {
    gesture_ = "handle " + std::to_string(handle + 1) + " of " + bankName(instance);
    return;
  }
  // A hidden handle (a collapsed bank's rows and tool row) keys nothing.
  const bool shown = handles.shown(*what);
  if (const auto *slider = std::get_if<SliderHandle>(&*what)) {
    const nlohmann::ordered_json bank = dumpBank(host, instance);
    const std::string label = bank["sliders"][slider->slider]["label"].get<std::string>();
    const bool knob = slider->part == SliderPart::Knob;
    if (knob && shown) kind_ = Kind::Knob;
    gestureSlider_ = slider->slider;
    gesture_ = (knob ? "drag of " : "key button of ") + label;
    return;
  }
  if (const auto *label = std::get_if<LabelHandle>(&*what)) {
    if (!shown) return;
    const nlohmann::ordered_json slider = dumpBank(host, instance)["sliders"][label->slider];
    selects_ = slider["label"].get<std::string>() +
               (slider["inSelection"].get<bool>() ? " taken out" : " added");
    return;
  }
  if (const auto *mirror = std::get_if<MirrorPart>(&*what)) {
    gesture_ =
        *mirror == MirrorPart::LeftOntoRight ? "mirror left onto right" : "mirror right onto left";
    if (shown) kind_ = Kind::Mirror;
    return;
  }
  if (std::holds_alternative<ScrollPart>(*what)) {
    gesture_ = "scroll of ";
  } else if (const auto *tool = std::get_if<ToolPart>(&*what)) {
    switch (*tool) {
      case ToolPart::Copy: gesture_ = "copy of ", kind_ = shown ? Kind::Copy : Kind::Other; break;
      case ToolPart::Paste:
        gesture_ = "paste into ", kind_ = shown ? Kind::Paste : Kind::Other;
        break;
      case ToolPart::Tween:
        gesture_ = "tween of ", kind_ = shown ? Kind::Tween : Kind::Other;
        break;
    }
  } else {
    switch (std::get<PanelPart>(*what)) {
      case PanelPart::Resize: gesture_ = "resize of "; break;
      case PanelPart::Move: gesture_ = "move of "; break;
      case PanelPart::Collapse: gesture_ = "collapse of "; break;
      case PanelPart::Graph: gesture_ = "graph editor of "; break;
      case PanelPart::PoseKey: gesture_ = "pose key of ", kind_ = Kind::PoseKey; break;
    }
  }
  gesture_ += bankName(instance);
}

// Where the tween knob is as the drag goes: it goes back to the middle
// once the button is up.
void Gestures::followGesture() {
  if (kind_ == Kind::Tween)
    gestureFraction_ = outlineBank(window_.host, gestureBank_).tweenFraction;
}

// A gesture that keyed nothing (Auto Key off, between poses, nothing
// copied) says so. A copy changes no key, so it is no step. A label click
// selects or deselects its slider: the selection is the session's, no
// step. A mirror's step is named for the keys it wrote.
void Gestures::endGesture() {
  Host &host = window_.host;
  if (const std::string label = std::exchange(selects_, {}); !label.empty())
    notices_.say("selection: " + label);
  const std::string what = std::exchange(gesture_, {});
  if (what.empty()) return;
  const int frame = static_cast<int>(std::lround(host.time() * host.fps()));
  const Kind kind = std::exchange(kind_, Kind::Other);
  const double time = host.time();
  std::function<std::string(const SceneChange &)> named;
  if (kind == Kind::Mirror)
    named = [&](const SceneChange &change) { return keysSummary(what, change, time, frame); };
  const SceneChange *change = steps_.end(what, named);
  if (!change) return;  // the history started over, and says so
  switch (kind) {
    case Kind::Knob: {
      const BankOutline bank = outlineBank(host, gestureBank_);
      const auto slider = static_cast<std::size_t>(gestureSlider_);
      if (slider < bank.sliders.size() && bank.sliders[slider])
        notices_.say(knobSummary(bank.looks[slider],
                                 host.scene().channelEnvelope(bank.sliders[slider]), *change, time,
                                 frame));
      break;
    }
    case Kind::Tween: {
      const std::string fraction = std::to_string(std::lround(gestureFraction_ * 100));
      notices_.say(keysSummary("tween " + fraction + " %", *change, time, frame));
      break;
    }
    case Kind::Paste: notices_.say(keysSummary("pose pasted", *change, time, frame)); break;
    case Kind::PoseKey: notices_.say(keysSummary("pose keyed", *change, time, frame)); break;
    case Kind::Mirror: notices_.say(keysSummary(what, *change, time, frame)); break;
    case Kind::Copy:
      notices_.say("pose of " + bankName(gestureBank_) + " copied at frame " +
                   std::to_string(frame));
      break;
    case Kind::Other: break;
  }
}

// ---- Hovering ----------------------------------------------------------------------------

// The handle a press here would take; the pointer shows whether there is one.
void Gestures::hoverAt(double x, double y) {
  const Rect area = window_.viewportArea();
  const HandleRef now = area.contains(x, y) && !scrubbing_
                            ? window_.mouse.handleAt(window_.view, x - area.x, y - area.y)
                            : HandleRef{};
  // The curve strip draws the pointed slider on top: found as the pointer moves.
  pointedSlider_ =
      window_.curvesShown && area.contains(x, y) ? sliderUnderPointer(window_.bank) : std::nullopt;
  if (now == hover_) return;
  if (window_.frontend && shows(now) != shows(hover_))
    window_.frontend->pointerOverHandle(shows(now));
  hover_ = now;
}

void Gestures::hoverAgain() {
  if (window_.pointerSeen()) hoverAt(window_.pointerX, window_.pointerY);
}

void Gestures::hideHover() {
  if (hover_.instance >= 0 && window_.frontend) window_.frontend->pointerOverHandle(false);
  hover_ = {};
}

// Whether a press on the handle would act: a bank's handle whose row or
// tool row is drawn.
bool Gestures::shows(HandleRef handle) const {
  if (handle.instance < 0 || handle.index < 0) return false;
  const HandleMap handles = handleMap(window_.host, handle.instance);
  const std::optional<Handle> what = handles.at(handle.index);
  return what && handles.shown(*what);
}

// An outline around the icon drawn at the handle being dragged, or else at
// the one under the pointer (a knob, a key button, a title icon). A handle
// with no icon drawn at it (a collapsed bank's rows) gets none: nothing
// there would act.
void Gestures::paintHover(cairo_t *cr, const DisplayList &drawn) const {
  const Mouse &mouse = window_.mouse;
  const HandleRef shown =
      mouse.buttonDown() ? HandleRef{mouse.grabbedInstance(), mouse.grabbedHandle()} : hover_;
  if (!shows(shown)) return;
  // The handle may have gone away since the pointer moved.
  const std::optional<WindowPoint> at =
      mouse.handlePoint(shown.instance, window_.view, shown.index);
  const std::optional<Box> icon = at ? drawnIcon(drawn, *at) : std::nullopt;
  if (!icon) return;
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_set_source_rgb(cr, 1.0, 0.85, 0.25);
  cairo_set_line_width(cr, 2);
  cairo_rectangle(cr, std::floor(icon->x) - 2, std::floor(icon->y) - 2, std::ceil(icon->width) + 4,
                  std::ceil(icon->height) + 4);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// A press is measured from the middle of the icon drawn at a handle, so it
// reaches as far to each side of a knob; a handle with no icon keeps its point.
WindowPoint Gestures::reachCentre(int view, WindowPoint handle) const {
  const std::optional<Box> icon = drawnIcon(window_.mouse.displayList(view), handle);
  if (!icon) return handle;
  return {icon->x + icon->width / 2, icon->y + icon->height / 2};
}

// ---- Banks and rows under the pointer ---------------------------------------------------

int Gestures::bankUnderPointer() const {
  const Rect area = window_.viewportArea();
  const double x = window_.pointerX - area.x, y = window_.pointerY - area.y;
  for (int i = static_cast<int>(window_.host.instanceCount()) - 1; i >= 0; --i) {
    const nlohmann::ordered_json shown = dumpBank(window_.host, i);
    const double left = shown["x"].get<double>(), top = shown["y"].get<double>();
    if (x >= left && x <= left + shown["width"].get<double>() && y >= top &&
        y <= top + shown["height"].get<double>())
      return i;
  }
  return -1;
}

std::optional<int> Gestures::sliderUnderPointer(int instance) const {
  if (instance < 0 || instance != bankUnderPointer()) return std::nullopt;
  // Rows not drawn (a collapsed bank's, rows scrolled out) are under nothing.
  const HandleMap handles = handleMap(window_.host, instance);
  const double y = window_.pointerY - window_.viewportArea().y;
  std::optional<int> row;
  for (int s = 0; s < handles.sliders(); ++s)
    if (handles.shown(SliderHandle{s, SliderPart::Knob}) &&
        std::fabs(rowMiddle(instance, s) - y) <= ROW_REACH)
      row = s;
  return row;
}

// Across the middle of the slider's knob as drawn.
double Gestures::rowMiddle(int instance, int slider) const {
  const std::optional<WindowPoint> knob =
      window_.mouse.pointOf(instance, window_.view, handleMap(window_.host, instance),
                            SliderHandle{slider, SliderPart::Knob});
  return knob ? reachCentre(window_.view, *knob).y : std::nan("");  // no row is near a missing knob
}

// A new bank goes where no other bank lies, so that its handles are its
// own: the first free place in the viewport, looking down each column of
// PLACE_STEP pixels from the left; it is dragged there by its title strip,
// as a person would. With no free place it stays where the module put it.
void Gestures::placeNewBank(int made) {
  constexpr double PLACE_STEP = 24, GAP = 4;
  Host &host = window_.host;
  const Viewport &viewport = host.viewports().at(window_.view);
  const nlohmann::ordered_json bank = dumpBank(host, made);
  const double x = bank["x"].get<double>(), y = bank["y"].get<double>();
  const double width = bank["width"].get<double>(), height = bank["height"].get<double>();
  std::vector<Rect> taken;
  for (int i = 0; i < static_cast<int>(host.instanceCount()); ++i) {
    if (i == made) continue;
    const nlohmann::ordered_json other = dumpBank(host, i);
    taken.push_back({other["x"].get<double>() - GAP, other["y"].get<double>() - GAP,
                     other["width"].get<double>() + 2 * GAP,
                     other["height"].get<double>() + 2 * GAP});
  }
  auto free = [&](double left, double top) {
    for (const Rect &r : taken)
      if (left < r.x + r.width && left + width > r.x && top < r.y + r.height && top + height > r.y)
        return false;
    return true;
  };
  const std::optional<TitlePoint> grip = titleGrabPoint(x, y, width);
  if (!grip || free(x, y)) return;
  Mouse &mouse = window_.mouse;
  for (double left = 0; left + width <= viewport.width; left += PLACE_STEP)
    for (double top = 0; top + height <= viewport.height; top += PLACE_STEP) {
      if (!free(left, top)) continue;
      mouse.press(window_.view, grip->x, grip->y);
      mouse.dragTo(grip->x + left - x, grip->y + top - y);
      mouse.release();
      return;
    }
}

}  // namespace simhost::view
