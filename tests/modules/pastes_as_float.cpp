// Breaks one rule: a paste keys each value as a float holds it, as a
// clipboard that stored its values in floats would; the channels it keys
// and the time are right.
#include <cmath>
#include <limits>

#include "toolhandles.h"
#include "wrapper.h"

namespace wrapper {

namespace {
int (*realAdjust)(void *, const ToolEvent *, int) = nullptr;
const TimeInfo *hostTime = nullptr;

// The value of the key at time, or none (NaN).
double keyValueAt(EnvelopeId envelope, double time) {
  KeyId key = envelope ? hostEnvelopes->findKey(envelope, time) : nullptr;
  double value = std::numeric_limits<double>::quiet_NaN();
  if (key) hostEnvelopes->keyGet(envelope, key, KEY_ATTR_VALUE, &value);
  return value;
}

int floatPasteAdjust(void *instance, const ToolEvent *event, int handle) {
  auto *bank = static_cast<sliders::SliderBank *>(instance);
  if (!isToolHandle(bank, handle, Tool::Paste) || !hostTime)
    return realAdjust(instance, event, handle);
  const double time = hostTime->time;
  EnvelopeId envelopes[sliders::MAX_SLIDERS] = {};
  double was[sliders::MAX_SLIDERS];
  for (int i = 0; i < bank->count; ++i) {
    const ChannelId channel = bank->entries[i].channel;
    envelopes[i] = channel ? hostChannels->channelEnvelope(channel) : nullptr;
    was[i] = keyValueAt(envelopes[i], time);
  }
  const int result = realAdjust(instance, event, handle);
  for (int i = 0; i < bank->count; ++i) {
    double value = keyValueAt(envelopes[i], time);
    if (!std::isnan(value) && !(value == was[i])) {
      value = static_cast<float>(value);
      hostEnvelopes->keySet(envelopes[i], hostEnvelopes->findKey(envelopes[i], time),
                            KEY_ATTR_VALUE, &value);
    }
  }
  return result;
}
}  // namespace

int activateGizmo(int version, GlobalFunc global, void *local, void *data) {
  const int status =
      replaceAdjustKeying(version, global, local, data, realAdjust, floatPasteAdjust);
  if (status == AFUNC_OK)
    hostTime = static_cast<const TimeInfo *>(global(SERVICE_TIME, GLOBAL_USE_TRANSIENT));
  return status;
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::passHandler, wrapper::passInterface, wrapper::activateGizmo);
