// The window's own drawing helpers, shared by the panel dialog and the
// prompts: framed boxes and one line of text in the panel font.
#pragma once

#include <string>

#include "simhost/render/color.h"
#include "simhost/view/timeline.h"

namespace simhost::view {

// A box filled and edged on whole pixels.
void box(cairo_t *cr, const Rect &r, Rgb fill, Rgb edge);
// The panel font (DejaVu Sans at the panel size).
void selectFont(cairo_t *cr);
// UTF-8 text from r's left edge, vertically centred in r; the x where it ends.
double textUtf8(cairo_t *cr, const std::string &utf8, const Rect &r, Rgb color);
// The same for Latin-1 text, as the module's texts are.
double text(cairo_t *cr, const std::string &latin1, const Rect &r, Rgb color);
// The advance of UTF-8 text in the current font.
double textAdvance(cairo_t *cr, const std::string &utf8);

}  // namespace simhost::view
