// Where the overlay puts things, in viewport pixels: the panel's title
// strip, the slider rows, the tool row. The drawing, the handles on what
// it draws and the drags all read their geometry here.
#pragma once

#include "bank/bank.h"

namespace sliders {

constexpr double TITLE_ICON_SIZE = 16;  // the title icons; the title strip is as high
// Left edges of the three right-hand title icons, from the panel's right edge.
constexpr double GRAPH_ICON_FROM_RIGHT = 48;
constexpr double COLLAPSE_ICON_FROM_RIGHT = 32;
constexpr double RESIZE_ICON_FROM_RIGHT = 16;
constexpr double POSE_KEY_ICON_FROM_RIGHT = 64;  // with BANK_POSE_KEY, left of the graph icon
constexpr double FIRST_ROW_Y = 36;  // line of the first slider row below the panel top, no tool row
constexpr double ROW_SPACING = 20;
constexpr double ROW_BOX_ABOVE_LINE = 16;  // a row's place starts this far above its line
constexpr double KNOB_HALF_WIDTH = 4;

// ---- Slider rows -------------------------------------------------------------------

// Line of slider row s below the panel top: the tool row, when the bank
// has one, pushes every row down by its height; with scrolling rows the
// first row shown takes the first line. Rows scrolled out below continue
// under the last row shown; rows scrolled out above stack upward from
// just above the title strip, clear of its icons.
double rowLineBelowTop(const SliderBank &bank, int s);

// Where a slider's value lies along the track: the value held inside the
// range and mapped onto trackX .. trackX + trackLength. Only meaningful for
// a range with rangeMax above rangeMin.
double knobCentreX(const SliderBank &bank, const SliderEntry &entry);

// Where the slider tracks end: trackX + trackLength.
double trackEnd(const SliderBank &bank);

// Whether slider row s is drawn: the panel expanded and, when the rows
// scroll, s among the rows shown.
bool showsRow(const SliderBank &bank, int s);

// ---- Tool row ----------------------------------------------------------------------
// Shown with BANK_POSE_TOOLS while the panel is expanded: from the left a
// copy button, a paste button and the tween strip, whose knob rests at its
// centre and follows a drag.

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

// The two mirror buttons after the tween track, left onto right then right
// onto left, offered with the tool row while the bank has a left/right
// pair; their left edges from the panel's right edge. They shorten the
// track by MIRROR_BUTTONS_ROOM.
constexpr double MIRROR_LEFT_ONTO_RIGHT_FROM_RIGHT = 52;
constexpr double MIRROR_RIGHT_ONTO_LEFT_FROM_RIGHT = 34;
constexpr double MIRROR_BUTTONS_ROOM = 44;
bool hasMirrorButtons(const SliderBank &bank);

// ---- Labels (Multi-Select) -------------------------------------------------------
// A slider's label handle lies on the row's line, a third of the way into
// the label's column; a selected row gets a highlight behind its track and texts.
constexpr double LABEL_LEFT = 10;
constexpr double LABEL_HANDLE_ABOVE_LINE = 5;
double labelHandleX(const SliderBank &bank);

// Extra height the row takes above the slider rows; 0 without the option.
double toolRowHeight(const SliderBank &bank);

// Line of the row below the panel top, where the first slider row's line
// would be without it.
double toolRowLine();

// Length of the tween track in pixels (at least 1).
double tweenTrackLength(const SliderBank &bank);

// x of the tween knob's centre: the track's centre at rest; while
// dragging, where the drag's fraction lies between the lowest and the
// highest fraction allowed, which the track's ends stand for; left is the
// panel's left edge.
double tweenKnobCentre(const SliderBank &bank, double left);

}  // namespace sliders
