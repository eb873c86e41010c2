/*
 * Holds slider values to their range and writes them as envelope keys in one pass, storing each
 * keyed value back in its slider.
 */
#include "bank/pose.h"

#include <cmath>

#include "host/services.h"

namespace sliders {

double keyableValue(const SliderBank &bank, const SliderEntry &entry, double value) {
  if (bank.flags & BANK_UNCLAMPED) return value;
  // NaN fails both comparisons and is returned unchanged; with range 0 to 1, 1.5 gives 1.
  if (value < entry.rangeMin) return entry.rangeMin;
  if (value > entry.rangeMax) return entry.rangeMax;
  return value;
}

int keyPose(SliderBank *bank) {
  if (!host.channels || !host.envelopes) return 0;
  // Set even when no slider ends up keyed.
  bank->dirty = 1;
  int keyed = 0;
  for (int i = 0; i < bank->count; ++i) {
    SliderEntry &entry = bank->entries[i];
    EnvelopeId envelope = entry.channel ? host.channels->channelEnvelope(entry.channel) : nullptr;
    double value = keyableValue(*bank, entry, entry.value);
    // Tested after clamping, so infinity held to a finite bound is still keyed.
    if (!envelope || !std::isfinite(value)) continue;
    entry.value = value;
    KeyId key = host.envelopes->findKey(envelope, bank->evalTime);
    if (key) {
      host.envelopes->keySet(envelope, key, KEY_ATTR_VALUE, &value);
    } else {
      host.envelopes->createKey(envelope, bank->evalTime, value);
    }
    ++keyed;
  }
  return keyed;
}

}  // namespace sliders
