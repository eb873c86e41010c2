// Breaks one rule: a press on a key button, besides going to the key, keys
// the slider's channel with its value at the time the press began.
#include "bank/bank.h"
#include "overlay/handles.h"
#include "wrapper.h"

namespace wrapper {

namespace {
int (*realAdjust)(void *, const ToolEvent *, int) = nullptr;

int keyingAdjust(void *instance, const ToolEvent *event, int i) {
  auto *bank = static_cast<sliders::SliderBank *>(instance);
  const double time = bank->evalTime;
  const int result = realAdjust(instance, event, i);
  sliders::HandleInfo info{};
  const bool keyButton = sliders::describeHandle(*bank, i, &info) &&
                         info.block == sliders::HANDLE_BLOCK_SLIDERS &&
                         info.part != sliders::HANDLE_KNOB;
  if (keyButton && bank->entries[info.slider].channel) {
    const EnvelopeId envelope = hostChannels->channelEnvelope(bank->entries[info.slider].channel);
    if (envelope)
      hostEnvelopes->createKey(envelope, time, hostEnvelopes->evaluate(envelope, time) + 1);
  }
  return result;
}
}  // namespace

int activateGizmo(int version, GlobalFunc global, void *local, void *data) {
  return replaceAdjustKeying(version, global, local, data, realAdjust, keyingAdjust);
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::passHandler, wrapper::passInterface, wrapper::activateGizmo);
