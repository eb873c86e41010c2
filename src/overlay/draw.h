// Drawing side of the viewport overlay: paints a bank as a floating panel
// in one viewport and keeps the geometry the handles and drags use.
#pragma once

#include "bank/bank.h"
#include "host/api.h"

namespace sliders {

struct IconImage;

// Panel layout in viewport pixels, shared by the drawing and by the handles
// that sit on what it draws.
constexpr double TITLE_ICON_SIZE = 16;  // the title icons; the title strip is as high
// Left edges of the three right-hand title icons, from the panel's right edge.
constexpr double GRAPH_ICON_FROM_RIGHT = 48;
constexpr double COLLAPSE_ICON_FROM_RIGHT = 32;
constexpr double RESIZE_ICON_FROM_RIGHT = 16;
constexpr double POSE_KEY_ICON_FROM_RIGHT = 64;  // with BANK_POSE_KEY, left of the graph icon
constexpr double FIRST_ROW_Y = 36;  // line of the first slider row below the panel top, no tool row
constexpr double ROW_SPACING = 20;
constexpr double KNOB_HALF_WIDTH = 4;
constexpr float WHITE[4] = {1, 1, 1, 1};

// Overlay callback: clamps the panel into the viewport being drawn, stores
// the viewport size and track geometry in the bank and paints the panel.
// Allocates nothing.
void draw(void *bank, DrawAccess *access);

// Overlay callback: the help text, the same for every event.
const char *help(void *bank, const ToolEvent *event);

// The drawing calls every part of the overlay makes, in viewport pixels:
// the colour of what follows, untextured drawing, a text anchored at (x, y)
// and an axis-aligned quad with its top-left corner at (x, y).
void setColor(const DrawAccess *access, const float rgba[4]);
void textureOff(const DrawAccess *access);
void drawText(const DrawAccess *access, double x, double y, double depth, const char *text,
              int justify);
void drawRect(const DrawAccess *access, double x, double y, double w, double h, double depth);

// Icon quads with their top-left corner at corner (x, y, depth); icon
// numbers outside the icon table draw nothing.
void drawIcon16(const DrawAccess *access, const double corner[3], int icon, int flip);  // 16 x 16
void drawIcon8x16(const DrawAccess *access, const double corner[3], int icon,
                  int flip);  // 8 wide, 16 high
void drawIcon14(const DrawAccess *access, const double corner[3], int icon, int mirror);  // 14 x 14

// Line of slider row s below the panel top: the tool row, when the bank
// has one, pushes every row down by its height.
double rowLineBelowTop(const SliderBank &bank, int s);

// A 16 x 16 image quad, first row at the top, with its top-left corner at corner.
void drawImage16(const DrawAccess *access, const double corner[3], const IconImage &image);

// Where a slider's value lies along the track: the value held inside the
// range and mapped onto trackX .. trackX + trackLength. Only meaningful for
// a range with rangeMax above rangeMin.
double knobCentreX(const SliderBank &bank, const SliderEntry &entry);

// Where the slider tracks end: trackX + trackLength.
double trackEnd(const SliderBank &bank);

}  // namespace sliders
