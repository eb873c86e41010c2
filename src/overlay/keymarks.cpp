/*
 * Classifies a slider by probing its channel's envelope, first for a key at the given time and
 * then for a key anywhere; missing links count as static.
 */
#include "overlay/keymarks.h"

#include "host/services.h"

namespace sliders {

KeyState keyStateAt(const SliderEntry &entry, double time) {
  if (!entry.channel || !host.channels || !host.envelopes) return KeyState::Static;
  EnvelopeId envelope = host.channels->channelEnvelope(entry.channel);
  if (!envelope) return KeyState::Static;
  if (host.envelopes->findKey(envelope, time)) return KeyState::Keyed;
  if (host.envelopes->nextKey(envelope, nullptr)) return KeyState::Animated;
  return KeyState::Static;
}

}  // namespace sliders
