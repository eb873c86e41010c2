// The tool row under the title strip, shown with BANK_POSE_TOOLS while the
// panel is expanded: from the left a copy button, a paste button and the
// tween strip, whose knob rests at its centre and follows a drag. Its
// geometry, shared by the drawing and by the handles on it.
#pragma once

#include "bank/bank.h"
#include "host/api.h"

namespace sliders {

// Left edges of the two buttons and of the tween track, from the panel's
// left edge; the track ends TOOL_TRACK_RIGHT_MARGIN before the right edge.
constexpr double COPY_ICON_LEFT = 10;
constexpr double PASTE_ICON_LEFT = 30;
constexpr double TOOL_TRACK_LEFT = 56;
constexpr double TOOL_TRACK_RIGHT_MARGIN = 16;
// Tops of the buttons and of the knob, above the row's line.
constexpr double TOOL_ICON_ABOVE_LINE = 13;

// Whether the bank shows the row: the option on and the panel expanded.
bool showsToolRow(const SliderBank &bank);

// Extra height the row takes above the slider rows; 0 without the option.
double toolRowHeight(const SliderBank &bank);

// Line of the row below the panel top, where the first slider row's line
// would be without it.
double toolRowLine();

// Length of the tween track in pixels (at least 1).
double tweenTrackLength(const SliderBank &bank);

// x of the tween knob's centre: the track's centre at rest, the drag's
// fraction of the track while dragging; left is the panel's left edge.
double tweenKnobCentre(const SliderBank &bank, double left);

// Paints the row: buttons, track, knob and, while dragging, the fraction
// ("62%") beside the knob. Allocates nothing.
void drawToolRow(const SliderBank &bank, const DrawAccess *access);

}  // namespace sliders
