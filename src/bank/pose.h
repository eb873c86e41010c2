// Keying the whole pose: every bound slider's value written as a key at
// the bank's time, as the title strip's pose-key button does.
#pragma once

#include "bank/bank.h"

namespace sliders {

// The value a drag or a pose key writes for the slider: held inside the
// slider's range unless the bank is BANK_UNCLAMPED.
double keyableValue(const SliderBank &bank, const SliderEntry &entry, double value);

// Keys every slider whose channel has an envelope at evalTime with its
// current value (held in range as keyableValue says), changing the key
// there or creating one whatever BANK_AUTOKEY says; marks the bank dirty.
// Sliders without a channel or envelope, and values that are not finite,
// are skipped. Returns the number of sliders keyed.
int keyPose(SliderBank *bank);

}  // namespace sliders
