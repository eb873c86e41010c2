// The explicit keying actions: what the animator asks to be keyed (the
// pose key, the tween strip, pasting a pose, a typed value) goes through
// here. Each first brings the bank to the time the host shows, as a time
// event does, so it never keys values left from before a load or a time
// change; every key is written with the one range rule.
#pragma once

#include "bank/bank.h"

namespace sliders {

// The bounds keyed values are held in: the slider's range, or none (the
// infinities) when the bank is BANK_UNCLAMPED.
struct KeyBounds {
  double low, high;
};
KeyBounds keyBounds(const SliderBank &bank, const SliderEntry &entry);

// value held within bounds; NaN stays NaN.
inline double holdWithin(const KeyBounds &bounds, double value) {
  if (value < bounds.low) return bounds.low;
  if (value > bounds.high) return bounds.high;
  return value;
}

// The value a drag or an explicit key writes for the slider: held inside
// the slider's range unless the bank is BANK_UNCLAMPED.
double keyableValue(const SliderBank &bank, const SliderEntry &entry, double value);

// Writes value as the envelope's key at time through the host's envelope
// table: into key, the key found there, or a new key when there is none.
// The value is written as it is.
inline void writeKeyAt(const EnvelopeFuncs &envelopes, EnvelopeId envelope, KeyId key, double time,
                       double value) {
  if (key) {
    envelopes.keySet(envelope, key, KEY_ATTR_VALUE, &value);
  } else {
    envelopes.createKey(envelope, time, value);
  }
}

// writeKeyAt with the key the envelope has at time.
inline void writeKey(const EnvelopeFuncs &envelopes, EnvelopeId envelope, double time,
                     double value) {
  writeKeyAt(envelopes, envelope, envelopes.findKey(envelope, time), time, value);
}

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

// Whether two values differ beyond a relative 1e-9.
bool valuesDiffer(double a, double b);

// Whether an explicit key of value (already held in range) is to be
// written: always, unless the bank is BANK_KEY_CHANGED, which keys only a
// value that differs from the channel's at evalTime or a channel keyed
// there already.
bool keyChangesChannel(const SliderBank &bank, EnvelopeId envelope, double value);

// keyEntry for the pose key, paste and the mirror buttons: nothing is
// written where keyChangesChannel says no.
int keyEntryIfChanged(SliderBank *bank, SliderEntry &entry, EnvelopeId envelope, double value);

// A knob drag's key: value (already held in range) into the key at
// evalTime, or into a new key only with BANK_AUTOKEY; the slider's value
// follows what was keyed. With neither, nothing is written: with
// BANK_PREVIEW the slider still shows value, unkeyed, until the time
// changes or it is keyed; otherwise nothing changes. Returns 1 when a key
// was written.
int keyDraggedEntry(SliderBank *bank, SliderEntry &entry, EnvelopeId envelope, double value);

// Brings the bank to the host's time and keys slider index with value (in
// the channel's own unit); marks the bank dirty. Returns 1 when a key was
// written; 0 for an index outside the sliders or an unbound slider.
int keySlider(SliderBank *bank, int index, double value);

// Brings the bank to the host's time and keys every slider whose channel
// has an envelope with its value there (the value shown: one a Preview
// drag posed stays); marks the bank dirty. With a selection only the
// selected sliders; with BANK_KEY_CHANGED only where keyChangesChannel
// says. Returns the number of sliders keyed.
int keyPose(SliderBank *bank);

// Keys every paired slider on the side opposite from (of the pairs in
// the selection, when there is one) with its partner's value as shown,
// negated for a channel that changes sign and held in range, at evalTime
// whatever BANK_AUTOKEY says; BANK_KEY_CHANGED as for the pose key. The
// bank is brought to the host's time only when that time differs from
// evalTime: the partners' values are taken as the bank shows them. Marks
// the bank dirty; returns the number of sliders keyed.
int keyMirror(SliderBank *bank, MirrorSide from);

// One step of a drag of several sliders (overlay/multidrag.h), dx pixels
// from the press: each of the bank's dragSpans takes its base moved by dx
// times its ratio, or its leader's value with its sign, held in its bounds,
// and is keyed as keyDraggedEntry keys. Returns the number of keys written.
int keyDragSpans(SliderBank *bank, int dx);

// keyMirror in the steps of a press on a mirror button: the first finds the
// targets with their envelopes and bounds (in bank's dragSpans), each step
// keys them from the values shown, looking nothing up again.
void beginMirror(SliderBank *bank, MirrorSide from);
int stepMirror(SliderBank *bank);

}  // namespace sliders
