// The drawing calls every part of the overlay makes, in viewport pixels,
// through the host's drawing access.
#pragma once

#include "host/api.h"

namespace sliders {

struct IconImage;

constexpr float WHITE[4] = {1, 1, 1, 1};

// The colour of what follows, untextured drawing, a text anchored at (x, y)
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

// A 16 x 16 image quad, first row at the top, with its top-left corner at corner.
void drawImage16(const DrawAccess *access, const double corner[3], const IconImage &image);

}  // namespace sliders
