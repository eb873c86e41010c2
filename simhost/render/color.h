// A paint colour of the host's own pictures (viewports, panels, the window),
// red, green and blue from 0 to 1, and how Cairo takes it.
#pragma once

#include <cairo.h>

namespace simhost {

struct Rgb {
  double r, g, b;
};

inline void setColor(cairo_t *cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

}  // namespace simhost
