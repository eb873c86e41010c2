// Drawing side of the viewport overlay: paints a bank as a floating panel
// in one viewport and stores the geometry the handles and drags use.
#pragma once

#include "host/api.h"

namespace sliders {

// Overlay callback: clamps the panel into the viewport being drawn, stores
// the viewport size and track geometry in the bank and paints the panel.
// Allocates nothing.
void draw(void *bank, DrawAccess *access);

// Overlay callback: the help text, the same for every event.
const char *help(void *bank, const ToolEvent *event);

}  // namespace sliders
