// The tool row under the title strip, shown with BANK_POSE_TOOLS while the
// panel is expanded (its geometry is in overlay/layout.h): from the left a
// copy button, a paste button and the tween strip.
#pragma once

#include "bank/bank.h"
#include "host/api.h"

namespace sliders {

// Paints the row: buttons, track, knob and, while dragging, the fraction
// ("62%") beside the knob. Allocates nothing.
void drawToolRow(const SliderBank &bank, const DrawAccess *access);

}  // namespace sliders
