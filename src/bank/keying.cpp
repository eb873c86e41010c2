/*
 * Turns requested values into envelope keys for typed values, poses, pastes, knob drags and
 * mirroring. keySlider and keyPose bring the bank to the host's time, then key through
 * keyHeldValue, which updates the slider, its key and its previewed bit together. Mirroring has
 * two stages: beginMirror fills the bank's dragSpans and stepMirror keys from them, so beginMirror
 * must run first. Drags take a value already held in range (keyDraggedEntry) or hold one for each
 * span (keyDragSpans), and create new keys only under BANK_AUTOKEY.
 */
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

// entry must be the element inside bank.entries: the index comes from its address, so a copy would
// give a meaningless one.
int indexOf(const SliderBank &bank, const SliderEntry &entry) {
  return static_cast<int>(&entry - bank.entries);
}

// Keys a value already held in the slider's range. Holding it a second
// time could move it: in a range whose Min lies above its Max, a value
// raised to Min is then lowered to Max.
int keyHeldValue(SliderBank *bank, SliderEntry &entry, EnvelopeId envelope, double value) {
  if (!envelope || !host.envelopes || !std::isfinite(value)) return 0;
  entry.value = value;
  writeKey(*host.envelopes, envelope, bank->evalTime, value);
  setPreviewed(*bank, indexOf(*bank, entry), false);
  return 1;
}

}  // namespace

int keyEntry(SliderBank *bank, SliderEntry &entry, EnvelopeId envelope, double value) {
  return keyHeldValue(bank, entry, envelope, keyableValue(*bank, entry, value));
}

// Written out rather than std::fabs and std::fmax: the 32-bit Windows C
// library does both on the x87 stack, which the module keeps off.
namespace {
double magnitude(double v) { return v < 0 ? -v : v; }
}  // namespace

bool valuesDiffer(double a, double b) {
  if (a == b) return false;
  const double larger = magnitude(a) > magnitude(b) ? magnitude(a) : magnitude(b);
  // The tolerance grows with the larger magnitude: at 1000 it is 1e-6, so 1000 and 1000.0000005
  // count as equal, while 0 differs from any nonzero finite number, however small.
  return magnitude(a - b) > 1e-9 * larger;
}

bool keyChangesChannel(const SliderBank &bank, EnvelopeId envelope, double value) {
  if (!(bank.flags & BANK_KEY_CHANGED)) return true;
  // A key already at evalTime is written again even with an equal value; the channel is evaluated
  // only where there is none.
  if (host.envelopes->findKey(envelope, bank.evalTime)) return true;
  return valuesDiffer(host.envelopes->evaluate(envelope, bank.evalTime), value);
}

int keyEntryIfChanged(SliderBank *bank, SliderEntry &entry, EnvelopeId envelope, double value) {
  value = keyableValue(*bank, entry, value);
  if (!envelope || !host.envelopes || !std::isfinite(value)) return 0;
  if (!keyChangesChannel(*bank, envelope, value)) return 0;
  // keyEntry would hold the value a second time: with Min 10 and Max 0, a 5 has become 10 above
  // and would now become 0.
  return keyHeldValue(bank, entry, envelope, value);
}

int keyDraggedEntry(SliderBank *bank, SliderEntry &entry, EnvelopeId envelope, double value) {
  // The caller ensures the envelope table, the envelope and a finite value; none of them is
  // checked here.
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

void beginMirror(SliderBank *bank, MirrorSide from) {
  // Cleared before any return, so a step after a refused start finds no spans to key.
  bank->dragCount = 0;
  if (!host.channels || !host.envelopes || from == SIDE_NONE) return;
  if (host.time && host.time->time != bank->evalTime) followHostTime(bank);
  for (int i = 0; i < bank->count; ++i) {
    const int partner = partnerOf(*bank, i);
    if (partner < 0 || sideOf(*bank, partner) != from || !actsOnPair(*bank, i, partner)) continue;
    const SliderEntry &target = bank->entries[i];
    const EnvelopeId envelope = entryEnvelope(target);
    if (!envelope) continue;
    const KeyBounds bounds = keyBounds(*bank, target);
    // Here leader is the partner's slider index, whereas keyDragSpans reads it as an index into
    // dragSpans, so these spans suit only stepMirror.
    bank->dragSpans[bank->dragCount++] = {
        envelope, 0, 0, bounds.low, bounds.high, i, partner, flipsInMirror(target) ? -1.0 : 1.0};
  }
}

// What keyDraggedEntry does for each span, with the time, the flags and the
// envelope table read once: the stores into the sliders might otherwise be
// taken to change them.
int keyDragSpans(SliderBank *bank, int dx) {
  if (!host.envelopes) return 0;
  const EnvelopeFuncs &envelopes = *host.envelopes;
  const double time = bank->evalTime;
  const bool autokey = (bank->flags & BANK_AUTOKEY) != 0;
  const bool preview = (bank->flags & BANK_PREVIEW) != 0;
  const int count = bank->dragCount;
  uint64_t previewed = bank->previewed;
  int keyed = 0;
  for (int k = 0; k < count; ++k) {
    const DragSpan &span = bank->dragSpans[k];
    // A base of 2 with ratio 0.5 at dx 10 gives 7; bounds permitting, a follower with sign -1 then
    // takes -7. The leader's span has to come earlier in dragSpans, or the follower reads the
    // value from before this step.
    const double wanted =
        span.leader < 0 ? span.base + dx * span.ratio
                        : span.sign * bank->entries[bank->dragSpans[span.leader].slider].value;
    const double value = holdWithin({span.low, span.high}, wanted);
    if (!std::isfinite(value)) continue;
    SliderEntry &entry = bank->entries[span.slider];
    const KeyId key = envelopes.findKey(span.envelope, time);
    if (!key && !autokey) {
      if (!preview) continue;
      entry.value = value;
      previewed |= sliderBit(span.slider);
      continue;
    }
    entry.value = value;
    previewed &= ~sliderBit(span.slider);
    writeKeyAt(envelopes, span.envelope, key, time, value);
    ++keyed;
  }
  // The bits gathered in the local copy reach the bank only here, so a return from inside the loop
  // would lose them.
  bank->previewed = previewed;
  return keyed;
}

// The time and the envelope table are read once, as the tween step reads them.
int stepMirror(SliderBank *bank) {
  bank->dirty = 1;
  if (!host.envelopes) return 0;
  const EnvelopeFuncs &envelopes = *host.envelopes;
  const double time = bank->evalTime;
  const bool changedOnly = (bank->flags & BANK_KEY_CHANGED) != 0;
  int keyed = 0;
  for (int k = 0; k < bank->dragCount; ++k) {
    const DragSpan &span = bank->dragSpans[k];
    // The partner's value is read afresh at each step, while the bounds and the sign stay those
    // beginMirror found.
    const double value =
        holdWithin({span.low, span.high}, span.sign * bank->entries[span.leader].value);
    if (!std::isfinite(value)) continue;
    if (changedOnly && !keyChangesChannel(*bank, span.envelope, value)) continue;
    bank->entries[span.slider].value = value;
    bank->previewed &= ~sliderBit(span.slider);
    writeKey(envelopes, span.envelope, time, value);
    ++keyed;
  }
  return keyed;
}

int keyMirror(SliderBank *bank, MirrorSide from) {
  beginMirror(bank, from);
  return stepMirror(bank);
}

}  // namespace sliders
