// The configuration panel's shared records and its access to control
// values, used by the panel's construction and by its event operations.
#pragma once

#include <cstdint>

#include "host/api.h"

namespace sliders {

// The description record of every new control, reused by every panel
// call; the host's single thread uses it one control at a time.
extern LWPanControlDesc controlDesc;

// Control attributes through one shared value record of each kind, reused
// the same way. A none control is skipped (reads give 0 or leave the buffer
// alone).
intptr_t getInt(PanelControl *control, int attribute);
void setInt(PanelControl *control, int attribute, intptr_t value);
double getFloat(PanelControl *control);
void setFloat(PanelControl *control, double value);
// Text values: the host may use bufferLength characters of the caller's
// buffer, the terminating zero included; it must not exceed the buffer.
void getText(PanelControl *control, char *buffer, int bufferLength);
void setText(PanelControl *control, char *text, int bufferLength);
// Colour controls show each component as trunc(component x 255 + 0.5);
// a shown number n is stored as n / 255.
void showColor(PanelControl *control, const float rgb[3]);
void readColor(PanelControl *control, float rgb[3]);
void redraw(PanelControl *control);

}  // namespace sliders
