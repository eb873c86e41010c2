#include "simhost/view/steps.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "simhost/session/inspect.h"
#include "simhost/view/keyedit.h"

namespace simhost::view {

namespace {

std::string bankName(int instance) { return "bank " + std::to_string(instance + 1); }
std::string counted(int n) { return std::to_string(n) + (n == 1 ? " key" : " keys"); }

}  // namespace

// The step goes into the history at once: it costs what it changed.
const SceneChange *Steps::end(std::string what,
                              const std::function<std::string(const SceneChange &)> &named) {
  static const SceneChange unchanged;
  std::optional<SceneChange> change = recorder_.take();
  if (!change) {
    history_.clear();
    notices_.say("the scene's items or channels changed: the steps before cannot be undone");
    return nullptr;
  }
  if (named) what = named(*change);
  if (!history_.record(std::move(what), std::move(*change))) return &unchanged;
  return &history_.latest()->change;
}

void Steps::travel(bool back) {
  const char *way = back ? "undo" : "redo";
  const Step *step = back ? history_.undo() : history_.redo();
  if (!step) return notices_.say(std::string("nothing to ") + way);
  const std::string name = step->what;
  if (restore(step->change, back)) notices_.say(way + (": " + name));
}

// A bank whose block changed is made anew from it, as a reopen would make
// it, and every bank hears the time.
bool Steps::restore(const SceneChange &change, bool back) {
  Host &host = window_.host;
  const double time = host.time();
  bool restored = true;
  try {
    recorder_.apply(change, back);
  } catch (const std::runtime_error &error) {  // the blocks are the module's own: never expected
    history_.clear();
    notices_.say(std::string("cannot restore the scene: ") + error.what());
    restored = false;
  }
  host.setTime(time);
  recorder_.take();  // what the banks did on hearing the time is no step
  const int banks = static_cast<int>(host.instanceCount());
  window_.bank = banks == 0 ? -1 : std::clamp(window_.bank, 0, banks - 1);
  window_.mouse.redrawAll();
  return restored;
}

// The channels the sliders hold, not the first of their names: a slider of
// the second of two characters of one name deletes its own character's key.
void Steps::deleteKeys(int instance, std::optional<int> slider, bool wholeBank) {
  Host &host = window_.host;
  if (instance < 0) return notices_.say("no bank under the pointer");
  if (!wholeBank && !slider) return notices_.say("no slider under the pointer");
  const int frame = static_cast<int>(std::lround(host.time() * host.fps()));
  const BankOutline bank = outlineBank(host, instance);
  const int count = static_cast<int>(bank.sliders.size());
  std::vector<ChannelId> chosen;
  for (int s = wholeBank ? 0 : *slider; s < (wholeBank ? count : *slider + 1); ++s)
    if (s < count) chosen.push_back(bank.sliders[static_cast<std::size_t>(s)]);
  const int deleted = deleteKeysAt(host.scene(), chosen, host.fps(), frame);
  const std::string at = " at frame " + std::to_string(frame);
  if (deleted == 0) return notices_.say("no key" + at);
  host.setTime(host.time());  // the bank's values follow its keys, as after any change of keys
  window_.mouse.redrawAll();
  const std::string what =
      wholeBank
          ? "delete of " + counted(deleted) + at + " of " + bankName(instance)
          : "delete of the key of " + bank.looks[static_cast<std::size_t>(*slider)].label + at;
  end(what);
  notices_.say(what);
}

// Dropped where they were, the keys stay and nothing changes.
void Steps::moveKeys(const KeyDrag &drag) {
  Host &host = window_.host;
  const std::string from = " from frame " + std::to_string(drag.from);
  if (drag.to == drag.from) return notices_.say("keys stay at frame " + std::to_string(drag.from));
  if (!host.frameTime(drag.to)) return notices_.say(host.frameBeyondTime(drag.to));
  // The selected sliders' keys when there is a selection, else the bank's.
  const BankOutline bank = outlineBank(host, window_.bank);
  const std::vector<ChannelId> &channels =
      bank.selectedChannels.empty() ? bank.channels : bank.selectedChannels;
  const int moved = moveKeysAt(host.scene(), channels, host.fps(), drag.from, drag.to, drag.copy);
  if (moved == 0) return notices_.say("no key" + from);
  host.setTime(host.time());  // the bank's values follow its keys
  window_.mouse.redrawAll();
  const std::string what = std::string(drag.copy ? "copied " : "moved ") + counted(moved) + from +
                           " to " + std::to_string(drag.to);
  end(what);
  notices_.say(what);
}

}  // namespace simhost::view
