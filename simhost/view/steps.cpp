// The viewer's steps: what a gesture, a key or a panel session changed
// goes into the undo history once it ended, and undo and redo read a state
// back as a reopen would. Deleting keys is a step of its own.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "simhost/host/scenefile.h"
#include "simhost/session/dump.h"
#include "simhost/session/inspect.h"
#include "simhost/view/keyedit.h"
#include "simhost/view/summary.h"
#include "simhost/view/viewer.h"

namespace simhost::view {

namespace {

std::string bankName(int instance) { return "bank " + std::to_string(instance + 1); }

}  // namespace

// What the press took hold of, named for the status line once undone.
void Viewer::beginGesture() {
  gesture_.clear();
  gestureKind_ = GestureKind::Other;
  gestureSlider_ = -1;
  const int instance = gestureBank_ = mouse_.grabbedInstance();
  if (instance < 0) return;
  if (mouse_.grab() == Grab::Panel) {
    gesture_ = "move of " + bankName(instance);
    return;
  }
  const int handle = mouse_.grabbedHandle();
  const HandleMap handles = handleMap(host_, instance);
  const std::optional<Handle> what = handles.at(handle);
  if (!what) {
    gesture_ = "handle " + std::to_string(handle + 1) + " of " + bankName(instance);
    return;
  }
  // A hidden handle (a collapsed bank's rows and tool row) keys nothing.
  const bool shown = handles.shown(*what);
  if (const auto *slider = std::get_if<SliderHandle>(&*what)) {
    const nlohmann::ordered_json bank = dumpBank(host_, instance);
    const std::string label = bank["sliders"][slider->slider]["label"].get<std::string>();
    const bool knob = slider->part == SliderPart::Knob;
    if (knob && shown) gestureKind_ = GestureKind::Knob;
    gestureSlider_ = slider->slider;
    gesture_ = (knob ? "drag of " : "key button of ") + label;
    return;
  }
  const GestureKind hidden = GestureKind::Other;
  if (std::holds_alternative<ScrollPart>(*what)) {
    gesture_ = "scroll of ";
  } else if (const auto *tool = std::get_if<ToolPart>(&*what)) {
    switch (*tool) {
      case ToolPart::Copy:
        gesture_ = "copy of ", gestureKind_ = shown ? GestureKind::Copy : hidden;
        break;
      case ToolPart::Paste:
        gesture_ = "paste into ", gestureKind_ = shown ? GestureKind::Paste : hidden;
        break;
      case ToolPart::Tween:
        gesture_ = "tween of ", gestureKind_ = shown ? GestureKind::Tween : hidden;
        break;
    }
  } else {
    switch (std::get<PanelPart>(*what)) {
      case PanelPart::Resize:
        gesture_ = "resize of ";
        break;
      case PanelPart::Move:
        gesture_ = "move of ";
        break;
      case PanelPart::Collapse:
        gesture_ = "collapse of ";
        break;
      case PanelPart::Graph:
        gesture_ = "graph editor of ";
        break;
      case PanelPart::PoseKey:
        gesture_ = "pose key of ", gestureKind_ = GestureKind::PoseKey;
        break;
    }
  }
  gesture_ += bankName(instance);
}

// A gesture says what it did: a knob drag the value it keyed, a tween, a
// paste or the pose key how many keys; one that keyed nothing (Auto Key
// off, between poses, nothing copied) says so. A copy changes no key, so it
// is no step; it says what it did.
void Viewer::endGesture() {
  const std::string what = std::exchange(gesture_, {});
  if (what.empty()) return;
  const int frame = static_cast<int>(std::lround(host_.time() * host_.fps()));
  const GestureKind kind = std::exchange(gestureKind_, GestureKind::Other);
  const SceneChange *change = endStep(what);
  if (!change) return;  // the history started over, and says so
  const double time = host_.time();
  switch (kind) {
    case GestureKind::Knob: {
      const BankOutline bank = outlineBank(host_, gestureBank_);
      const auto slider = static_cast<std::size_t>(gestureSlider_);
      if (slider < bank.sliders.size() && bank.sliders[slider])
        say(knobSummary(bank.looks[slider], host_.scene().channelEnvelope(bank.sliders[slider]),
                        *change, time, frame));
      break;
    }
    case GestureKind::Tween: {
      const std::string fraction = std::to_string(std::lround(gestureFraction_ * 100));
      say(keysSummary("tween " + fraction + " %", *change, time, frame));
      break;
    }
    case GestureKind::Paste: say(keysSummary("pose pasted", *change, time, frame)); break;
    case GestureKind::PoseKey: say(keysSummary("pose keyed", *change, time, frame)); break;
    case GestureKind::Copy:
      say("pose of " + bankName(gestureBank_) + " copied at frame " + std::to_string(frame));
      break;
    case GestureKind::Other: break;
  }
}

// Where the tween knob is as the drag goes: it goes back to the middle
// once the button is up.
void Viewer::followGesture() {
  if (gestureKind_ == GestureKind::Tween)
    gestureFraction_ = outlineBank(host_, gestureBank_).tweenFraction;
}

// The step goes into the history at once: it costs what it changed.
const SceneChange *Viewer::endStep(std::string what) {
  static const SceneChange unchanged;
  std::optional<SceneChange> change = recorder_.take();
  if (!change) {
    history_.clear();
    say("the scene's items or channels changed: the steps before cannot be undone");
    return nullptr;
  }
  if (!history_.record(std::move(what), std::move(*change))) return &unchanged;
  return &history_.latest()->change;
}

void Viewer::undo() { travel(true); }
void Viewer::redo() { travel(false); }

// Over the last step back, or over the step undone last forward.
void Viewer::travel(bool back) {
  const char *way = back ? "undo" : "redo";
  const Step *step = back ? history_.undo() : history_.redo();
  if (!step) return say(std::string("nothing to ") + way);
  const std::string name = step->what;
  if (restore(step->change, back)) say(way + (": " + name));
}

// Puts back what the step changed, keeping the time, the view and the
// window: a bank whose block changed is made anew from it, as a reopen
// would make it, and every bank hears the time.
bool Viewer::restore(const SceneChange &change, bool back) {
  const double time = host_.time();
  scrubbing_ = false;
  keyDrag_.reset();
  if (mouse_.buttonDown()) mouse_.release();
  if (hover_.instance >= 0 && frontend_) frontend_->pointerOverHandle(false);
  hover_ = {};
  bool restored = true;
  try {
    recorder_.apply(change, back);
  } catch (const std::runtime_error &error) {  // the blocks are the module's own: never expected
    history_.clear();
    say(std::string("cannot restore the scene: ") + error.what());
    restored = false;
  }
  host_.setTime(time);
  recorder_.take();  // what the banks did on hearing the time is no step
  const int banks = static_cast<int>(host_.instanceCount());
  bank_ = banks == 0 ? -1 : std::clamp(bank_, 0, banks - 1);
  mouse_.redrawAll();
  if (pointerX_ >= 0) hoverAt(pointerX_, pointerY_);
  return restored;
}

// The key at the current frame of the slider whose row is under the
// pointer, or of every slider of the bank under it.
void Viewer::deleteKeys(bool wholeBank) {
  const int frame = static_cast<int>(std::lround(host_.time() * host_.fps()));
  const int instance = bankUnderPointer();
  if (instance < 0) return say("no bank under the pointer");
  const nlohmann::ordered_json bank = dumpBank(host_, instance);
  const int count = bank["count"].get<int>();
  const std::optional<int> pointed = sliderUnderPointer(instance);
  if (!wholeBank && !pointed) return say("no slider under the pointer");
  const int row = pointed.value_or(0);
  // The channels the sliders hold, not the first of their names: a slider of
  // the second of two characters of one name deletes its own character's key.
  const std::vector<ChannelId> channels = outlineBank(host_, instance).sliders;
  std::vector<ChannelId> chosen;
  for (int s = wholeBank ? 0 : row; s < (wholeBank ? count : row + 1); ++s)
    if (s < static_cast<int>(channels.size())) chosen.push_back(channels[s]);
  const int deleted = deleteKeysAt(host_.scene(), chosen, host_.fps(), frame);
  const std::string at = " at frame " + std::to_string(frame);
  if (deleted == 0) return say("no key" + at);
  host_.setTime(host_.time());  // the bank's values follow its keys, as after any change of keys
  mouse_.redrawAll();
  const std::string what =
      wholeBank ? "delete of " + std::to_string(deleted) + (deleted == 1 ? " key" : " keys") + at +
                      " of " + bankName(instance)
                : "delete of the key of " + bank["sliders"][row]["label"].get<std::string>() + at;
  endStep(what);
  say(what);
}

// A Shift+press on a key diamond of the timeline takes the current bank's
// keys at that frame; Ctrl with it copies them. The timeline holds its
// frames until the release.
bool Viewer::beginKeyDrag(double x, double y, bool copy) {
  if (bank_ < 0) return false;
  const FrameSpan span = timelineSpan();
  const std::optional<int> frame =
      keyFrameAt(timelineArea(), span, host_.fps(), bankKeyTimes(host_, bank_), x, y);
  if (!frame) return false;
  heldSpan_ = span;
  keyDrag_ = KeyDrag{*frame, *frame, copy};
  return true;
}

// The keys go where the button came up, as one step; dropped where they
// were, nothing changes.
void Viewer::endKeyDrag(double x) {
  KeyDrag drag = *keyDrag_;
  drag.to = frameAtX(timelineArea(), heldSpan_, x);
  keyDrag_.reset();
  const std::string from = " from frame " + std::to_string(drag.from);
  if (drag.to == drag.from) return say("keys stay at frame " + std::to_string(drag.from));
  if (!host_.frameTime(drag.to)) return say(host_.frameBeyondTime(drag.to));
  const int moved = moveKeysAt(host_.scene(), outlineBank(host_, bank_).channels, host_.fps(),
                               drag.from, drag.to, drag.copy);
  if (moved == 0) return say("no key" + from);
  host_.setTime(host_.time());  // the bank's values follow its keys
  mouse_.redrawAll();
  const std::string what = std::string(drag.copy ? "copied " : "moved ") + std::to_string(moved) +
                           (moved == 1 ? " key" : " keys") + from + " to " +
                           std::to_string(drag.to);
  endStep(what);
  say(what);
}

// A new bank goes where no other bank lies, so that its handles are its
// own: the first free place in the viewport, looking down each column of
// PLACE_STEP pixels from the left; it is dragged there by its title strip,
// as a person would. With no free place it stays where the module put it.
void Viewer::placeNewBank(int made) {
  constexpr double PLACE_STEP = 24, GAP = 4;
  const Viewport &viewport = host_.viewports().at(view_);
  const nlohmann::ordered_json bank = dumpBank(host_, made);
  const double x = bank["x"].get<double>(), y = bank["y"].get<double>();
  const double width = bank["width"].get<double>(), height = bank["height"].get<double>();
  std::vector<Rect> taken;
  for (int i = 0; i < static_cast<int>(host_.instanceCount()); ++i) {
    if (i == made) continue;
    const nlohmann::ordered_json other = dumpBank(host_, i);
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
  for (double left = 0; left + width <= viewport.width; left += PLACE_STEP)
    for (double top = 0; top + height <= viewport.height; top += PLACE_STEP) {
      if (!free(left, top)) continue;
      mouse_.press(view_, grip->x, grip->y);
      mouse_.dragTo(grip->x + left - x, grip->y + top - y);
      mouse_.release();
      return;
    }
}

// The topmost bank whose panel holds the pointer; -1 for none.
int Viewer::bankUnderPointer() const {
  const Rect area = viewportArea();
  const double x = pointerX_ - area.x, y = pointerY_ - area.y;
  for (int i = static_cast<int>(host_.instanceCount()) - 1; i >= 0; --i) {
    const nlohmann::ordered_json shown = dumpBank(host_, i);
    const double left = shown["x"].get<double>(), top = shown["y"].get<double>();
    if (x >= left && x <= left + shown["width"].get<double>() && y >= top &&
        y <= top + shown["height"].get<double>())
      return i;
  }
  return -1;
}

std::optional<int> Viewer::sliderUnderPointer(int instance) const {
  if (instance < 0 || instance != bankUnderPointer()) return std::nullopt;
  const nlohmann::ordered_json bank = dumpBank(host_, instance);
  if (bank["collapsed"] != 0) return std::nullopt;
  const double y = pointerY_ - viewportArea().y;
  std::optional<int> row;
  for (int s = 0; s < bank["count"].get<int>(); ++s)
    if (std::fabs(rowMiddle(instance, s) - y) <= ROW_REACH) row = s;
  return row;
}

// Across the middle of the slider's knob as drawn.
double Viewer::rowMiddle(int instance, int slider) const {
  const std::optional<WindowPoint> knob = mouse_.pointOf(
      instance, view_, handleMap(host_, instance), SliderHandle{slider, SliderPart::Knob});
  return knob ? reachCentre(view_, *knob).y : std::nan("");  // no row is near a missing knob
}

void Viewer::say(std::string notice) {
  notice_ = std::move(notice);
  noticeAt_ = clock_;
}

std::string Viewer::notice() const {
  return clock_ - noticeAt_ < MESSAGE_SECONDS ? notice_ : std::string();
}

}  // namespace simhost::view
