// Breaks one rule: a paste, besides keying the sliders over remembered
// channels, keys every other bound slider at the bank's time with its
// own value, as a paste that matched no path would.
#include "toolhandles.h"
#include "wrapper.h"

namespace wrapper {

namespace {
int (*realAdjust)(void *, const ToolEvent *, int) = nullptr;

int pastingAdjust(void *instance, const ToolEvent *event, int handle) {
  auto *bank = static_cast<sliders::SliderBank *>(instance);
  const bool paste = isToolHandle(bank, handle, Tool::Paste);
  const int result = realAdjust(instance, event, handle);
  for (int i = 0; paste && i < bank->count; ++i) {
    const sliders::SliderEntry &entry = bank->entries[i];
    const EnvelopeId envelope =
        entry.channel ? hostChannels->channelEnvelope(entry.channel) : nullptr;
    if (envelope) hostEnvelopes->createKey(envelope, bank->evalTime, entry.value);
  }
  return result;
}
}  // namespace

int activateGizmo(int version, GlobalFunc global, void *local, void *data) {
  return replaceAdjustKeying(version, global, local, data, realAdjust, pastingAdjust);
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::passHandler, wrapper::passInterface, wrapper::activateGizmo);
