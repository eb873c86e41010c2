// Key marks: whether a slider's channel is keyed at the bank's time, keyed
// elsewhere, or not animated, as the overlay marks it with BANK_KEY_MARKS.
#pragma once

#include "bank/bank.h"

namespace sliders {

enum class KeyState {
  Static,    // no channel, no envelope or no key: no mark
  Animated,  // keys elsewhere, none at the time: an outlined mark
  Keyed,     // a key at exactly the time: a filled mark
};

// Reads the slider's envelope at time; allocates nothing.
KeyState keyStateAt(const SliderEntry &entry, double time);

}  // namespace sliders
