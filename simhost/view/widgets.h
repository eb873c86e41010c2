// The window's own drawing helpers, shared by the panel dialog and the
// prompts: framed boxes and one line of text in the panel font.
#pragma once

#include <string>

#include "simhost/render/color.h"
#include "simhost/view/timeline.h"

namespace simhost::view {

// The colours the panel dialog and the prompts share.
constexpr Rgb FIELD_BACK{0.10, 0.11, 0.12};   // an edit field
constexpr Rgb FOCUS_EDGE{0.35, 0.58, 0.90};   // the edge of the field or button with the focus
constexpr Rgb FOCUS_BACK{0.24, 0.44, 0.71};   // a chosen item or focused button
constexpr Rgb EDGE{0.60, 0.62, 0.66};         // every other edge
constexpr Rgb BUTTON_BACK{0.45, 0.47, 0.51};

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
