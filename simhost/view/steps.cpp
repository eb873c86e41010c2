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
#include "simhost/view/viewer.h"

namespace simhost::view {

namespace {

// Half the distance between two slider rows: a pointer this near a row's
// knob, across from it, is over that row.
constexpr double HALF_ROW = 10;

using ChannelKeys = std::vector<std::pair<double, double>>;

// The time and value of every key of the bank's bound channels.
std::vector<ChannelKeys> bankKeys(Host &host, int bank) {
  std::vector<ChannelKeys> all;
  Scene &scene = host.scene();
  for (ChannelId channel : outlineBank(host, bank).channels) {
    ChannelKeys keys;
    if (const Envelope *envelope = scene.envelope(scene.channelEnvelope(channel)))
      for (const auto &key : envelope->keys()) keys.emplace_back(key.time, key.value);
    all.push_back(std::move(keys));
  }
  return all;
}

std::string bankName(int instance) { return "bank " + std::to_string(instance + 1); }

// Removes the channel's key at the frame; whether there was one.
bool deleteKeyAt(Scene &scene, ChannelId channel, double fps, int frame) {
  Envelope *envelope = scene.envelope(scene.channelEnvelope(channel));
  if (!envelope) return false;
  const auto &keys = envelope->keys();
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (std::fabs(keys[i].time * fps - frame) < 1e-6) {
      envelope->remove(static_cast<int>(i));
      return true;
    }
  return false;
}

// How many channels' keys differ between two takes of one bank.
std::size_t changedChannels(const std::vector<ChannelKeys> &before,
                            const std::vector<ChannelKeys> &after) {
  std::size_t changed = 0;
  for (std::size_t i = 0; i < after.size(); ++i)
    changed += i >= before.size() || before[i] != after[i];
  return changed;
}

}  // namespace

const History &Viewer::history() {
  takeStep();
  return history_;
}

// What the press took hold of, named for the status line once undone.
void Viewer::beginGesture() {
  gesture_.clear();
  keysAtPress_.clear();
  gestureKeys_ = gestureCopies_ = gestureCountsKeys_ = false;
  gestureSelects_.clear();
  const int instance = gestureBank_ = mouse_.grabbedInstance();
  if (instance < 0) return;
  keysAtPress_ = bankKeys(host_, instance);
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
    gestureKeys_ = knob && shown;
    gesture_ = (knob ? "drag of " : "key button of ") + label;
    return;
  }
  if (const auto *label = std::get_if<LabelHandle>(&*what)) {
    if (!shown) return;
    const nlohmann::ordered_json slider = dumpBank(host_, instance)["sliders"][label->slider];
    gestureSelects_ = slider["label"].get<std::string>() +
                      (slider["inSelection"].get<bool>() ? " taken out" : " added");
    return;
  }
  if (const auto *mirror = std::get_if<MirrorPart>(&*what)) {
    const bool leftOntoRight = *mirror == MirrorPart::LeftOntoRight;
    gesture_ = leftOntoRight ? "mirror left onto right" : "mirror right onto left";
    gestureKeys_ = gestureCountsKeys_ = shown;
    return;
  }
  if (std::holds_alternative<ScrollPart>(*what)) {
    gesture_ = "scroll of ";
  } else if (const auto *tool = std::get_if<ToolPart>(&*what)) {
    switch (*tool) {
      case ToolPart::Copy:
        gesture_ = "copy of ", gestureCopies_ = shown;
        break;
      case ToolPart::Paste:
        gesture_ = "paste into ", gestureKeys_ = shown;
        break;
      case ToolPart::Tween:
        gesture_ = "tween of ", gestureKeys_ = shown;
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
        gesture_ = "pose key of ";
        break;
    }
  }
  gesture_ += bankName(instance);
}

// A gesture that keys (a knob drag, a tween, a paste) and keyed nothing says
// so: with Auto Key off, between poses or with nothing copied it is silent
// otherwise. A copy changes no key, so it is no step; it says what it did.
// A label click selects or deselects its slider: the selection is the
// session's, no step. A mirror's step names how many channels it keyed.
void Viewer::endGesture() {
  const std::vector<ChannelKeys> before = std::move(keysAtPress_);
  std::string what = std::exchange(gesture_, {});
  if (const std::string label = std::exchange(gestureSelects_, {}); !label.empty())
    say("selection: " + label);
  if (what.empty()) return;
  const std::string at = "frame " + std::to_string(std::lround(host_.time() * host_.fps()));
  if (std::exchange(gestureCountsKeys_, false))
    what += ": " + std::to_string(changedChannels(before, bankKeys(host_, gestureBank_))) +
            " keys at " + at;
  if (std::exchange(gestureKeys_, false) && bankKeys(host_, gestureBank_) == before)
    say("no key changed at " + at);
  if (std::exchange(gestureCopies_, false))
    say("pose of " + bankName(gestureBank_) + " copied at " + at);
  endStep(what);
}

void Viewer::endStep(std::string what) {
  takeStep();
  pendingStep_ = std::move(what);
}

// The snapshot after a step costs one save of the scene: it is taken once
// the step's picture is shown, or the next input comes, whichever is first.
void Viewer::takeStep() {
  if (!pendingStep_) return;
  std::string what = std::move(*pendingStep_);
  pendingStep_.reset();
  history_.record(std::move(what), sceneSnapshot(host_));
}

void Viewer::undo() { travel(true); }
void Viewer::redo() { travel(false); }

// Over the last step back, or over the step undone last forward.
void Viewer::travel(bool back) {
  takeStep();
  const char *way = back ? "undo" : "redo";
  const std::string *what = back ? history_.undo() : history_.redo();
  if (!what) return say(std::string("nothing to ") + way);
  const std::string name = *what;
  restore(history_.current());
  say(way + (": " + name));
}

// Reads the state back as a reopen would, keeping the time, the view and
// the window: every bank is made anew from its block and hears the time.
void Viewer::restore(const std::string &state) {
  const double time = host_.time();
  scrubbing_ = false;
  if (mouse_.buttonDown()) mouse_.release();
  if (hover_.instance >= 0 && frontend_) frontend_->pointerOverHandle(false);
  hover_ = {};
  try {
    loadScene(host_, state);
  } catch (const std::exception &error) {  // the text is the writer's own: never expected
    say(std::string("cannot restore the scene: ") + error.what());
    return;
  }
  resize(width_, height_);
  host_.setTime(time);
  const int banks = static_cast<int>(host_.instanceCount());
  bank_ = banks == 0 ? -1 : std::clamp(bank_, 0, banks - 1);
  mouse_.redrawAll();
  if (pointerX_ >= 0) hoverAt(pointerX_, pointerY_);
}

// The key at the current frame of the slider whose row is under the
// pointer, or of every slider of the bank under it.
void Viewer::deleteKeys(bool wholeBank) {
  takeStep();
  const Rect area = viewportArea();
  const double x = pointerX_ - area.x, y = pointerY_ - area.y;
  const int frame = static_cast<int>(std::lround(host_.time() * host_.fps()));
  int instance = -1, row = -1;
  nlohmann::ordered_json bank;
  for (int i = static_cast<int>(host_.instanceCount()) - 1; i >= 0 && instance < 0; --i) {
    nlohmann::ordered_json shown = dumpBank(host_, i);
    const double left = shown["x"].get<double>(), top = shown["y"].get<double>();
    if (x < left || x > left + shown["width"].get<double>() || y < top ||
        y > top + shown["height"].get<double>())
      continue;
    instance = i;
    bank = std::move(shown);
  }
  if (instance < 0) return say("no bank under the pointer");
  const int count = bank["count"].get<int>();
  if (!wholeBank) {
    for (int s = 0; s < count && bank["collapsed"] == 0; ++s)
      if (std::fabs(rowMiddle(instance, s) - y) <= HALF_ROW) row = s;
    if (row < 0) return say("no slider under the pointer");
  }
  // The channels the sliders hold, not the first of their names: a slider of
  // the second of two characters of one name deletes its own character's key.
  const std::vector<ChannelId> channels = outlineBank(host_, instance).sliders;
  int deleted = 0;
  for (int s = wholeBank ? 0 : row; s < (wholeBank ? count : row + 1); ++s)
    if (s < static_cast<int>(channels.size()) && channels[s])
      deleted += deleteKeyAt(host_.scene(), channels[s], host_.fps(), frame);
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
