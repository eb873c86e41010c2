// The explicit keying actions: what the animator asks to be keyed (the
// pose key, the tween strip, pasting a pose, a typed value) goes through
// here. Each first brings the bank to the time the host shows, as a time
// event does, so it never keys values left from before a load or a time
// change; every key is written with the one range rule.
#pragma once

#include "bank/bank.h"

namespace sliders {

// The value a drag or an explicit key writes for the slider: held inside
// the slider's range unless the bank is BANK_UNCLAMPED.
double keyableValue(const SliderBank &bank, const SliderEntry &entry, double value);

// Does what a time event does for the host's current time: evalTime
// becomes that time, unbound sliders bind by their paths, every bound
// slider takes its envelope's value there. Without the time service the
// bank keeps its evalTime and is evaluated there.
void followHostTime(SliderBank *bank);

// The slider's envelope; none for an unbound slider or a channel without one.
EnvelopeId entryEnvelope(const SliderEntry &entry);

// Keys value (held in range as keyableValue says) into the slider's
// envelope at evalTime, changing the key there or creating one whatever
// BANK_AUTOKEY says; the slider's value follows. A value that is not
// finite keys nothing. Returns 1 when a key was written.
int keyEntry(SliderBank *bank, SliderEntry &entry, EnvelopeId envelope, double value);

// Brings the bank to the host's time and keys slider index with value (in
// the channel's own unit); marks the bank dirty. Returns 1 when a key was
// written; 0 for an index outside the sliders or an unbound slider.
int keySlider(SliderBank *bank, int index, double value);

// Brings the bank to the host's time and keys every slider whose channel
// has an envelope with its value there; marks the bank dirty. Returns the
// number of sliders keyed.
int keyPose(SliderBank *bank);

}  // namespace sliders
