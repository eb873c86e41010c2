// The one walk of an envelope's keys in time order that finds the keys
// either side of a time: key stepping and the tween strip both use it.
#pragma once

#include "host/api.h"

namespace sliders {

// The last key strictly before a time and the first strictly after it;
// none where there is no such key (or no envelope).
struct KeysAround {
  KeyId before = nullptr, after = nullptr;
  double beforeTime = 0, afterTime = 0;
};
KeysAround keysAround(EnvelopeId envelope, double t);

// Time of the last key strictly before t, or t when there is none (or no envelope).
double prevKeyTime(EnvelopeId envelope, double t);
// Time of the first key strictly after t, or t when there is none (or no envelope).
double nextKeyTime(EnvelopeId envelope, double t);

}  // namespace sliders
