// Key marks: whether a slider's channel is keyed at the bank's time, keyed
// elsewhere, or not animated, as the overlay marks it with BANK_KEY_MARKS.
#pragma once

#include "bank/bank.h"

namespace sliders {

enum class KeyState {
  Static,    // no channel, no envelope or no key: no mark
  Animated,  // keys elsewhere, none at the time: an outlined mark
  Keyed,     // a key at exactly the time: a filled mark
  Changed,   // showing a value its channel has not got at the time: an amber outline
};

// Reads the slider's envelope at time; allocates nothing. posed says the
// slider shows a value a Preview drag set without keying (selection.h):
// only then is its value compared with the channel's.
KeyState keyStateAt(const SliderEntry &entry, double time, bool posed = false);

}  // namespace sliders
