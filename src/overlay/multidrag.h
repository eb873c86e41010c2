// Knob drags that move more than the dragged slider: with Multi-Select a
// drag on a selected slider moves every selected slider by the same
// fraction of its own range, and with Symmetry each moved slider's
// left/right partner follows with the mirrored value, in the same step.
// Each is keyed as a one-slider drag would key it (Auto Key, Preview).
#pragma once

#include "bank/bank.h"

namespace sliders {

// Range per pixel of track for the slider; a range wider than the largest
// double is halved before the difference, so that it does not overflow.
double valuePerPixel(const SliderBank &bank, const SliderEntry &entry);

// Whether a knob drag on slider s moves others too.
bool dragsSeveral(const SliderBank &bank, int s);

// One step of such a drag, dx pixels from the press. The first step of the
// press (moveLatched clear) fixes every slider's span: its envelope, its
// base value (as a one-slider drag fixes it) and its bounds; the later
// steps look up no envelope and search no pair.
void dragSeveral(SliderBank *bank, int s, int dx);

}  // namespace sliders
