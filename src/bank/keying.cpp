#include "bank/keying.h"

#include <cmath>

#include "bank/binding.h"
#include "host/services.h"

namespace sliders {

KeyBounds keyBounds(const SliderBank &bank, const SliderEntry &entry) {
  if (bank.flags & BANK_UNCLAMPED) return {-HUGE_VAL, HUGE_VAL};
  return {entry.rangeMin, entry.rangeMax};
}

double keyableValue(const SliderBank &bank, const SliderEntry &entry, double value) {
  return holdWithin(keyBounds(bank, entry), value);
}

void followHostTime(SliderBank *bank) {
  followTime(bank, host.time ? host.time->time : bank->evalTime);
}

EnvelopeId entryEnvelope(const SliderEntry &entry) {
  if (!entry.channel || !host.channels) return nullptr;
  return host.channels->channelEnvelope(entry.channel);
}

int keyEntry(SliderBank *bank, SliderEntry &entry, EnvelopeId envelope, double value) {
  value = keyableValue(*bank, entry, value);
  if (!envelope || !host.envelopes || !std::isfinite(value)) return 0;
  entry.value = value;
  writeKey(*host.envelopes, envelope, bank->evalTime, value);
  return 1;
}

int keyDraggedEntry(SliderBank *bank, SliderEntry &entry, EnvelopeId envelope, double value) {
  const KeyId key = host.envelopes->findKey(envelope, bank->evalTime);
  if (!key && !(bank->flags & BANK_AUTOKEY)) return 0;
  entry.value = value;
  writeKeyAt(*host.envelopes, envelope, key, bank->evalTime, value);
  return 1;
}

int keySlider(SliderBank *bank, int index, double value) {
  if (index < 0 || index >= bank->count || !host.channels || !host.envelopes) return 0;
  followHostTime(bank);
  bank->dirty = 1;
  SliderEntry &entry = bank->entries[index];
  return keyEntry(bank, entry, entryEnvelope(entry), value);
}

int keyPose(SliderBank *bank) {
  if (!host.channels || !host.envelopes) return 0;
  followHostTime(bank);
  bank->dirty = 1;
  int keyed = 0;
  for (int i = 0; i < bank->count; ++i) {
    SliderEntry &entry = bank->entries[i];
    keyed += keyEntry(bank, entry, entryEnvelope(entry), entry.value);
  }
  return keyed;
}

}  // namespace sliders
