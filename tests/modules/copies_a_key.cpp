// Breaks one rule: a copy, besides remembering the pose, keys the first
// bound slider's channel at the bank's time with its value there.
#include "toolhandles.h"
#include "wrapper.h"

namespace wrapper {

namespace {
int (*realAdjust)(void *, const ToolEvent *, int) = nullptr;

int keyingAdjust(void *instance, const ToolEvent *event, int handle) {
  auto *bank = static_cast<sliders::SliderBank *>(instance);
  const bool copy = isToolHandle(bank, handle, Tool::Copy);
  const int result = realAdjust(instance, event, handle);
  for (int i = 0; copy && i < bank->count; ++i) {
    const sliders::SliderEntry &entry = bank->entries[i];
    const EnvelopeId envelope =
        entry.channel ? hostChannels->channelEnvelope(entry.channel) : nullptr;
    if (!envelope) continue;
    hostEnvelopes->createKey(envelope, bank->evalTime, entry.value);
    break;
  }
  return result;
}
}  // namespace

int activateGizmo(int version, GlobalFunc global, void *local, void *data) {
  return replaceAdjustKeying(version, global, local, data, realAdjust, keyingAdjust);
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::passHandler, wrapper::passInterface, wrapper::activateGizmo);
