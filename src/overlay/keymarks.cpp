/*
 * Picks a slider's mark through ordered early returns, so a posed value that differs outranks a
 * key at that time.
 */
#include "overlay/keymarks.h"

#include "bank/keying.h"
#include "host/services.h"

namespace sliders {

KeyState keyStateAt(const SliderEntry &entry, double time, bool posed) {
  if (!entry.channel || !host.channels || !host.envelopes) return KeyState::Static;
  EnvelopeId envelope = host.channels->channelEnvelope(entry.channel);
  if (!envelope) return KeyState::Static;
  if (posed && valuesDiffer(host.envelopes->evaluate(envelope, time), entry.value))
    return KeyState::Changed;
  if (host.envelopes->findKey(envelope, time)) return KeyState::Keyed;
  // Reached only when no key lies at the time, so a key found here lies elsewhere.
  if (host.envelopes->nextKey(envelope, nullptr)) return KeyState::Animated;
  return KeyState::Static;
}

}  // namespace sliders
