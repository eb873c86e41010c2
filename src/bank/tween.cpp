#include "bank/tween.h"

#include <cmath>

#include "bank/keying.h"
#include "bank/keywalk.h"
#include "bank/selection.h"
#include "host/services.h"

namespace sliders {

namespace {

// The values at the keys around t, when there are keys on both sides.
TweenSpan spanAround(EnvelopeId envelope, double t) {
  TweenSpan span{};
  const KeysAround around = keysAround(envelope, t);
  if (!around.before || !around.after) return span;
  span.envelope = envelope;
  span.prev = host.envelopes->evaluate(envelope, around.beforeTime);
  span.next = host.envelopes->evaluate(envelope, around.afterTime);
  span.between = 1;
  return span;
}

// What a step with BANK_KEY_CHANGED compares with.
TweenChannel channelAtTime(const TweenSpan &span, double t) {
  return {host.envelopes->findKey(span.envelope, t) != nullptr,
          host.envelopes->evaluate(span.envelope, t)};
}

}  // namespace

double tweenFraction(const SliderBank &bank, double offset, double length) {
  double fraction = length > 0 ? TWEEN_CENTRE + offset / length : TWEEN_CENTRE;
  const TweenLimits limits = tweenLimits(bank);
  if (!(fraction >= limits.low)) fraction = limits.low;  // NaN too
  if (fraction > limits.high) fraction = limits.high;
  return fraction;
}

void beginTween(SliderBank *bank) {
  bank->tweenActive = 1;
  bank->tweenFraction = TWEEN_CENTRE;
  if (!host.channels || !host.envelopes) {
    for (int i = 0; i < bank->count; ++i) bank->tweenSpans[i] = TweenSpan{};
    return;
  }
  followHostTime(bank);
  for (int i = 0; i < bank->count; ++i) {
    const SliderEntry &entry = bank->entries[i];
    TweenSpan &span = bank->tweenSpans[i];
    span = actsOn(*bank, i) ? spanAround(entryEnvelope(entry), bank->evalTime) : TweenSpan{};
    KeyBounds bounds = keyBounds(*bank, entry);
    span.low = bounds.low;
    span.high = bounds.high;
    bank->tweenChannels[i] = span.between && (bank->flags & BANK_KEY_CHANGED)
                                 ? channelAtTime(span, bank->evalTime)
                                 : TweenChannel{};
  }
}

namespace {

// The steps' loop, with "Key: Changed" decided at compile time so that the
// usual step carries no test of it.
template <bool CHANGED_ONLY>
int keySpans(SliderBank *bank, double fraction, const EnvelopeFuncs &envelopes, double time) {
  const int count = bank->count;
  int keyed = 0;
  for (int i = 0; i < count; ++i) {
    TweenSpan &span = bank->tweenSpans[i];
    if (!span.between) continue;
    double value = holdWithin({span.low, span.high}, span.prev + (span.next - span.prev) * fraction);
    if (!std::isfinite(value)) continue;
    if constexpr (CHANGED_ONLY) {
      TweenChannel &channel = bank->tweenChannels[i];
      if (!channel.keyed && !valuesDiffer(value, channel.value)) continue;
      channel.keyed = 1;
    }
    bank->entries[i].value = value;
    writeKey(envelopes, span.envelope, time, value);
    ++keyed;
  }
  return keyed;
}

}  // namespace

// The range rule's bounds come with each span, so that a step reads one
// record per slider besides the value it sets; the time and the envelope
// table are read once, since the stores into the sliders might otherwise
// be taken to change them. A tween keys what Preview drags posed: their
// marks go.
int stepTween(SliderBank *bank, double fraction) {
  bank->tweenFraction = fraction;
  bank->dirty = 1;
  if (!host.envelopes) return 0;
  const EnvelopeFuncs &envelopes = *host.envelopes;
  const double time = bank->evalTime;
  const bool changedOnly = (bank->flags & BANK_KEY_CHANGED) != 0;
  const int keyed = changedOnly ? keySpans<true>(bank, fraction, envelopes, time)
                                : keySpans<false>(bank, fraction, envelopes, time);
  if (bank->previewed)
    for (int i = 0; i < bank->count; ++i) {
      const TweenSpan &span = bank->tweenSpans[i];
      if (span.between && (!changedOnly || bank->tweenChannels[i].keyed))
        setPreviewed(*bank, i, false);
    }
  return keyed;
}

void endTween(SliderBank *bank) {
  bank->tweenActive = 0;
  bank->tweenFraction = TWEEN_CENTRE;
}

}  // namespace sliders
