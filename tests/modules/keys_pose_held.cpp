// Breaks one rule: the pose key keys each channel with the value of its
// last key before the time, a held pose, not with its value there; the
// channels it keys and the time are right.
#include <cmath>

#include "toolhandles.h"
#include "wrapper.h"

namespace wrapper {

namespace {
int (*realAdjust)(void *, const ToolEvent *, int) = nullptr;

// The value of the envelope's last key before time, or NaN when none is.
double heldValue(EnvelopeId envelope, double time) {
  double held = std::nan("");
  for (KeyId key = hostEnvelopes->nextKey(envelope, nullptr); key;
       key = hostEnvelopes->nextKey(envelope, key)) {
    double at = 0;
    hostEnvelopes->keyGet(envelope, key, KEY_ATTR_TIME, &at);
    if (at >= time) break;
    hostEnvelopes->keyGet(envelope, key, KEY_ATTR_VALUE, &held);
  }
  return held;
}

int heldPoseAdjust(void *instance, const ToolEvent *event, int handle) {
  auto *bank = static_cast<sliders::SliderBank *>(instance);
  if (!isPoseKeyHandle(bank, handle)) return realAdjust(instance, event, handle);
  const int result = realAdjust(instance, event, handle);
  for (int i = 0; i < bank->count; ++i) {
    sliders::SliderEntry &entry = bank->entries[i];
    const EnvelopeId envelope =
        entry.channel ? hostChannels->channelEnvelope(entry.channel) : nullptr;
    double value = envelope ? heldValue(envelope, bank->evalTime) : std::nan("");
    if (!(bank->flags & sliders::BANK_UNCLAMPED)) {
      if (value < entry.rangeMin) value = entry.rangeMin;
      if (value > entry.rangeMax) value = entry.rangeMax;
    }
    if (!std::isfinite(value)) continue;
    entry.value = value;
    hostEnvelopes->createKey(envelope, bank->evalTime, value);
  }
  return result;
}
}  // namespace

int activateGizmo(int version, GlobalFunc global, void *local, void *data) {
  return replaceAdjustKeying(version, global, local, data, realAdjust, heldPoseAdjust);
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::passHandler, wrapper::passInterface, wrapper::activateGizmo);
