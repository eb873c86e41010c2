// Breaks one rule: a tween also keys, with its value there, every bound
// slider whose channel has keys on one side of the bank's time only.
#include "toolhandles.h"
#include "wrapper.h"

namespace wrapper {

namespace {
int (*realAdjust)(void *, const ToolEvent *, int) = nullptr;

// Whether the envelope has a key before time, and one after it.
void keySides(EnvelopeId envelope, double time, bool &before, bool &after) {
  before = after = false;
  for (KeyId key = hostEnvelopes->nextKey(envelope, nullptr); key;
       key = hostEnvelopes->nextKey(envelope, key)) {
    double at = 0;
    hostEnvelopes->keyGet(envelope, key, KEY_ATTR_TIME, &at);
    before = before || at < time;
    after = after || at > time;
  }
}

int oneSidedAdjust(void *instance, const ToolEvent *event, int handle) {
  auto *bank = static_cast<sliders::SliderBank *>(instance);
  const bool tween = isToolHandle(bank, handle, Tool::Tween);
  const int result = realAdjust(instance, event, handle);
  if (!tween) return result;
  for (int i = 0; i < bank->count; ++i) {
    const sliders::SliderEntry &entry = bank->entries[i];
    const EnvelopeId envelope =
        entry.channel ? hostChannels->channelEnvelope(entry.channel) : nullptr;
    if (!envelope) continue;
    bool before = false, after = false;
    keySides(envelope, bank->evalTime, before, after);
    if (before != after)
      hostEnvelopes->createKey(envelope, bank->evalTime,
                               hostEnvelopes->evaluate(envelope, bank->evalTime));
  }
  return result;
}
}  // namespace

int activateGizmo(int version, GlobalFunc global, void *local, void *data) {
  return replaceAdjustKeying(version, global, local, data, realAdjust, oneSidedAdjust);
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::passHandler, wrapper::passInterface, wrapper::activateGizmo);
