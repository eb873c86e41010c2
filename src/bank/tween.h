// The tween strip's keying: a drag of its knob keys every slider that lies
// between two keys at a fraction of the way from the one to the other.
#pragma once

#include "bank/bank.h"

namespace sliders {

// Fractions the strip offers: 0 is the previous key, 1 the next; an
// unclamped bank may overshoot by a quarter on each side.
constexpr double TWEEN_CENTRE = 0.5;
constexpr double TWEEN_OVERSHOOT = 0.25;

// The fractions the bank's range option allows: 0 .. 1, or a quarter
// further on each side when unclamped.
struct TweenLimits {
  double low, high;
};
inline TweenLimits tweenLimits(const SliderBank &bank) {
  if (bank.flags & BANK_UNCLAMPED) return {-TWEEN_OVERSHOOT, 1 + TWEEN_OVERSHOOT};
  return {0, 1};
}

// The fraction for a knob moved offset pixels from the centre of a track
// length pixels long, held to what the bank's range option allows.
double tweenFraction(const SliderBank &bank, double offset, double length);

// Starts a drag: brings the bank to the host's time and, in one walk of
// each bound slider's keys (each selected slider's, with a selection),
// finds the keys strictly before and after evalTime and the envelope's
// values there; with BANK_KEY_CHANGED also the channel's value at evalTime.
void beginTween(SliderBank *bank);

// Keys prev + (next - prev) x fraction, held in range unless unclamped, at
// evalTime for every slider with keys on both sides; the others are left
// alone; with BANK_KEY_CHANGED a slider is keyed only once its value
// differs from the channel's (or it has a key there). Walks no keys and
// looks up no envelope: both were found at the start. Returns the number
// of sliders keyed.
int stepTween(SliderBank *bank, double fraction);

// Ends the drag: the knob goes back to the centre.
void endTween(SliderBank *bank);

}  // namespace sliders
