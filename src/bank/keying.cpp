#include "bank/keying.h"

#include <cmath>

#include "bank/binding.h"
#include "bank/pairs.h"
#include "bank/selection.h"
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

namespace {

int indexOf(const SliderBank &bank, const SliderEntry &entry) {
  return static_cast<int>(&entry - bank.entries);
}

}  // namespace

int keyEntry(SliderBank *bank, SliderEntry &entry, EnvelopeId envelope, double value) {
  value = keyableValue(*bank, entry, value);
  if (!envelope || !host.envelopes || !std::isfinite(value)) return 0;
  entry.value = value;
  writeKey(*host.envelopes, envelope, bank->evalTime, value);
  setPreviewed(*bank, indexOf(*bank, entry), false);
  return 1;
}

bool valuesDiffer(double a, double b) {
  if (a == b) return false;
  return std::fabs(a - b) > 1e-9 * std::fmax(std::fabs(a), std::fabs(b));
}

bool keyChangesChannel(const SliderBank &bank, EnvelopeId envelope, double value) {
  if (!(bank.flags & BANK_KEY_CHANGED)) return true;
  if (host.envelopes->findKey(envelope, bank.evalTime)) return true;
  return valuesDiffer(host.envelopes->evaluate(envelope, bank.evalTime), value);
}

int keyEntryIfChanged(SliderBank *bank, SliderEntry &entry, EnvelopeId envelope, double value) {
  value = keyableValue(*bank, entry, value);
  if (!envelope || !host.envelopes || !std::isfinite(value)) return 0;
  if (!keyChangesChannel(*bank, envelope, value)) return 0;
  return keyEntry(bank, entry, envelope, value);
}

int keyDraggedEntry(SliderBank *bank, SliderEntry &entry, EnvelopeId envelope, double value) {
  const KeyId key = host.envelopes->findKey(envelope, bank->evalTime);
  if (!key && !(bank->flags & BANK_AUTOKEY)) {
    if (!(bank->flags & BANK_PREVIEW)) return 0;
    entry.value = value;
    setPreviewed(*bank, indexOf(*bank, entry), true);
    return 0;
  }
  entry.value = value;
  writeKeyAt(*host.envelopes, envelope, key, bank->evalTime, value);
  setPreviewed(*bank, indexOf(*bank, entry), false);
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
    if (!actsOn(*bank, i)) continue;
    keyed += keyEntryIfChanged(bank, entry, entryEnvelope(entry), entry.value);
  }
  return keyed;
}

int keyMirror(SliderBank *bank, MirrorSide from) {
  if (!host.channels || !host.envelopes || from == SIDE_NONE) return 0;
  if (host.time && host.time->time != bank->evalTime) followHostTime(bank);
  bank->dirty = 1;
  int keyed = 0;
  for (int i = 0; i < bank->count; ++i) {
    const int partner = partnerOf(*bank, i);
    if (partner < 0 || sideOf(*bank, partner) != from || !actsOnPair(*bank, i, partner)) continue;
    SliderEntry &target = bank->entries[i];
    const double value = mirroredValue(target, bank->entries[partner].value);
    keyed += keyEntryIfChanged(bank, target, entryEnvelope(target), value);
  }
  return keyed;
}

}  // namespace sliders
