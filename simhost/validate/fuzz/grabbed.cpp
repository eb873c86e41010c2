/*
 * Presses the mouse, records what the host took hold of, and judges the finished gesture against
 * the rules for hidden handles and key buttons. grabAt comes first and fills a Grabbed from the
 * mouse and the inspected instance; it leaves dragged at false, and while that stays so
 * keyButtonFault expects no step. Both fault functions treat the entries of host.commands from
 * commandsBefore on as the gesture's own, so that length must be taken before the press. Each
 * returns the first breach it finds, with changed keys ahead of commands, or an empty text.
 */
#include "simhost/validate/fuzz/grabbed.h"

#include <algorithm>

#include "simhost/validate/rules/drawn.h"

namespace simhost::validate {

namespace {

// Whether the grabbed key button's channel has a key to step to.
bool keyToStepTo(Scene &scene, const Grabbed &grabbed) {
  // The id was stored at the press, so the channel is looked up again; a null or vanished one
  // counts as having no key.
  if (!grabbed.channel || !scene.channel(grabbed.channel)) return false;
  const Envelope *envelope = scene.envelope(scene.channelEnvelope(grabbed.channel));
  if (!envelope) return false;
  // The comparison is strict: at time 10 with keys at 5 and 10, a step back finds 5, while a step
  // forward finds nothing.
  for (const Key &key : envelope->keys())
    if (grabbed.back ? key.time < grabbed.time : key.time > grabbed.time) return true;
  return false;
}

}  // namespace

Grabbed grabAt(const Profile &profile, Host &host, Mouse &mouse, int at, double x, double y) {
  const Grab grab = mouse.press(at, x, y);
  const int which = mouse.grabbedInstance();
  Grabbed grabbed;
  // A panel grab gets a name only; instance, handle and slider keep their -1.
  if (grab == Grab::Panel) grabbed.what = "the title strip of instance " + std::to_string(which);
  if (grab != Grab::Handle) return grabbed;
  const InstanceView view = profile.inspect(host.instanceData(which));
  const int handle = mouse.grabbedHandle();
  const HandleKind kind = profile.overlay.kind(view, handle);
  grabbed.what = handleName(profile, view, handle) + " of instance " + std::to_string(which);
  grabbed.keyButton = kind.role == HandleRole::PrevKey || kind.role == HandleRole::NextKey;
  grabbed.role = kind.role;
  grabbed.instance = which;
  grabbed.handle = handle;
  grabbed.slider = kind.slider;
  grabbed.shown = profile.overlay.shown(view, handle);
  grabbed.selected = view.selected;
  // Without a valid slider index the channel stays null, so keyToStepTo later answers false.
  if (!grabbed.keyButton || kind.slider < 0 || kind.slider >= static_cast<int>(view.sliders.size()))
    return grabbed;
  grabbed.back = kind.role == HandleRole::PrevKey;
  grabbed.channel = view.sliders[static_cast<std::size_t>(kind.slider)].channel;
  grabbed.time = view.evalTime;
  return grabbed;
}

bool isPoseTool(const Profile &profile, HandleRole role) {
  const std::vector<HandleRole> &tools = profile.poseTools.handles;
  return std::find(tools.begin(), tools.end(), role) != tools.end();
}

std::string hiddenHandleFault(const Profile &profile, Host &host, const Grabbed &grabbed,
                              const KeySnapshot &before, const KeySnapshot &acted,
                              std::size_t commandsBefore) {
  const std::string rule = "a hidden handle does nothing";
  std::string f = keysChangedFault(host.scene(), before, acted, grabbed.what, rule);
  if (f.empty() && host.commands.size() > commandsBefore)
    f = grabbed.what + " ran the command \"" + host.commands[commandsBefore] + "\"; " + rule;
  const int selected = profile.inspect(host.instanceData(grabbed.instance)).selected;
  if (f.empty() && selected != grabbed.selected)
    f = grabbed.what + " selected slider " + std::to_string(selected) + " (was " +
        std::to_string(grabbed.selected) + "); " + rule;
  return f;
}

std::string keyButtonFault(Host &host, const Grabbed &grabbed, const KeySnapshot &before,
                           const KeySnapshot &acted, std::size_t commandsBefore, long &stepping) {
  const std::string rule = "a key button only moves the time";
  std::string f = keysChangedFault(host.scene(), before, acted, grabbed.what, rule);
  // The empty f in the condition stops the loop at the first foreign command. The space in the
  // prefix keeps a longer command name from passing.
  for (std::size_t i = commandsBefore; f.empty() && i < host.commands.size(); ++i)
    if (host.commands[i].rfind("GoToFrame ", 0) != 0)
      f = grabbed.what + " ran the command \"" + host.commands[i] + "\"; " + rule;
  const bool steps = grabbed.shown && grabbed.dragged && keyToStepTo(host.scene(), grabbed);
  // Counted before the last check, so a press that fails still counts as one that had a key to
  // reach.
  if (steps) ++stepping;
  if (f.empty() && steps && host.commands.size() == commandsBefore)
    f = grabbed.what + " ran no \"GoToFrame\" although its channel has a key " +
        (grabbed.back ? "before" : "after") + " the time " + std::to_string(grabbed.time);
  return f;
}

}  // namespace simhost::validate
