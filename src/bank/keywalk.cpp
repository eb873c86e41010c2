/*
 * Finds the keys nearest to a time on either side by stepping through the envelope from its first
 * key; the two time functions reduce that to a single time.
 */
#include "bank/keywalk.h"

#include "host/services.h"

namespace sliders {

namespace {

double timeOfKey(EnvelopeId envelope, KeyId key) {
  double time = 0;
  host.envelopes->keyGet(envelope, key, KEY_ATTR_TIME, &time);
  return time;
}

}  // namespace

// The keys come in time order, so the walk stops at the first key after t.
KeysAround keysAround(EnvelopeId envelope, double t) {
  KeysAround around;
  if (!envelope) return around;
  for (KeyId key = host.envelopes->nextKey(envelope, nullptr); key;
       key = host.envelopes->nextKey(envelope, key)) {
    const double time = timeOfKey(envelope, key);
    if (time < t) {
      // Each earlier key replaces the one before, so the nearest remains. A key exactly at t
      // enters neither branch: keys at 1, 2 and 3 with t = 2 give 1 and 3.
      around.before = key;
      around.beforeTime = time;
    } else if (time > t) {
      around.after = key;
      around.afterTime = time;
      break;
    }
  }
  return around;
}

double prevKeyTime(EnvelopeId envelope, double t) {
  const KeysAround around = keysAround(envelope, t);
  // The key is tested rather than its time, since 0 can be a real key time.
  return around.before ? around.beforeTime : t;
}

double nextKeyTime(EnvelopeId envelope, double t) {
  const KeysAround around = keysAround(envelope, t);
  return around.after ? around.afterTime : t;
}

}  // namespace sliders
