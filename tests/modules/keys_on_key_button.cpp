// Breaks one rule: a press on a key button, besides going to the key, keys
// the slider's channel with its value at the time the press began.
#include "bank/bank.h"
#include "wrapper.h"

namespace wrapper {

namespace {
int (*realAdjust)(void *, const ToolEvent *, int) = nullptr;
const ChannelInfo *channels = nullptr;
const EnvelopeFuncs *envelopes = nullptr;

int keyingAdjust(void *instance, const ToolEvent *event, int i) {
  auto *bank = static_cast<sliders::SliderBank *>(instance);
  const double time = bank->evalTime;
  const int result = realAdjust(instance, event, i);
  if (i >= 0 && i < 3 * bank->count && i % 3 != 0 && bank->entries[i / 3].channel) {
    const EnvelopeId envelope = channels->channelEnvelope(bank->entries[i / 3].channel);
    if (envelope) envelopes->createKey(envelope, time, envelopes->evaluate(envelope, time) + 1);
  }
  return result;
}
}  // namespace

int activateGizmo(int version, GlobalFunc global, void *local, void *data) {
  const int status = replaceOverlayEntry(version, global, local, data, &OverlayFuncs::adjust,
                                         realAdjust, keyingAdjust);
  if (status == AFUNC_OK) {
    channels = static_cast<const ChannelInfo *>(global(SERVICE_CHANNELS, GLOBAL_USE_TRANSIENT));
    envelopes = static_cast<const EnvelopeFuncs *>(global(SERVICE_ENVELOPES, GLOBAL_USE_TRANSIENT));
  }
  return status;
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::passHandler, wrapper::passInterface, wrapper::activateGizmo);
