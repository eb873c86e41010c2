#include "bank/tween.h"

#include "bank/keying.h"
#include "host/services.h"

namespace sliders {

namespace {

double keyTime(EnvelopeId envelope, KeyId key) {
  double time = 0;
  host.envelopes->keyGet(envelope, key, KEY_ATTR_TIME, &time);
  return time;
}

// The keys around t, from one walk of the envelope's keys in time order.
TweenSpan spanAround(EnvelopeId envelope, double t) {
  TweenSpan span{0, 0, 0};
  if (!envelope) return span;
  KeyId before = nullptr, after = nullptr;
  for (KeyId key = host.envelopes->nextKey(envelope, nullptr); key;
       key = host.envelopes->nextKey(envelope, key)) {
    double time = keyTime(envelope, key);
    if (time < t) before = key;
    if (time > t) {
      after = key;
      break;
    }
  }
  if (!before || !after) return span;
  span.prev = host.envelopes->evaluate(envelope, keyTime(envelope, before));
  span.next = host.envelopes->evaluate(envelope, keyTime(envelope, after));
  span.between = 1;
  return span;
}

}  // namespace

double tweenFraction(const SliderBank &bank, double offset, double length) {
  double fraction = length > 0 ? TWEEN_CENTRE + offset / length : TWEEN_CENTRE;
  double low = 0, high = 1;
  if (bank.flags & BANK_UNCLAMPED) {
    low -= TWEEN_OVERSHOOT;
    high += TWEEN_OVERSHOOT;
  }
  if (!(fraction >= low)) fraction = low;  // NaN too
  if (fraction > high) fraction = high;
  return fraction;
}

void beginTween(SliderBank *bank) {
  bank->tweenActive = 1;
  bank->tweenFraction = TWEEN_CENTRE;
  if (!host.channels || !host.envelopes) {
    for (int i = 0; i < bank->count; ++i) bank->tweenSpans[i] = TweenSpan{0, 0, 0};
    return;
  }
  followHostTime(bank);
  for (int i = 0; i < bank->count; ++i)
    bank->tweenSpans[i] = spanAround(entryEnvelope(bank->entries[i]), bank->evalTime);
}

int stepTween(SliderBank *bank, double fraction) {
  bank->tweenFraction = fraction;
  bank->dirty = 1;
  int keyed = 0;
  for (int i = 0; i < bank->count; ++i) {
    const TweenSpan &span = bank->tweenSpans[i];
    if (!span.between) continue;
    SliderEntry &entry = bank->entries[i];
    keyed += keyEntry(bank, entry, entryEnvelope(entry),
                      span.prev + (span.next - span.prev) * fraction);
  }
  return keyed;
}

void endTween(SliderBank *bank) {
  bank->tweenActive = 0;
  bank->tweenFraction = TWEEN_CENTRE;
}

}  // namespace sliders
