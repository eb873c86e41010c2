/*
 * Draws framed boxes and single lines of text through Cairo. The text helpers measure and draw
 * with the context's current font, so selectFont() has to come first.
 */
#include "simhost/view/widgets.h"

#include <cairo.h>

#include "simhost/host/fonts.h"

namespace simhost::view {

void box(cairo_t *cr, const Rect &r, Rgb fill, Rgb edge) {
  // The half-pixel inset centres the one-pixel edge on pixel rows and columns, which keeps it
  // sharp.
  cairo_rectangle(cr, r.x + 0.5, r.y + 0.5, r.width - 1, r.height - 1);
  setColor(cr, fill);
  cairo_fill_preserve(cr);
  setColor(cr, edge);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void selectFont(cairo_t *cr) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, PANEL_FONT_SIZE);
}

double textUtf8(cairo_t *cr, const std::string &utf8, const Rect &r, Rgb color) {
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, utf8.c_str(), &extents);
  setColor(cr, color);
  // Cairo places text by its baseline: with height 20, ascent 12 and descent 4 it lies 14 below
  // the top.
  cairo_move_to(cr, r.x, r.y + (r.height + font.ascent - font.descent) / 2);
  cairo_show_text(cr, utf8.c_str());
  return r.x + extents.x_advance;
}

double text(cairo_t *cr, const std::string &latin1, const Rect &r, Rgb color) {
  return textUtf8(cr, latin1ToUtf8(latin1.c_str()), r, color);
}

double textAdvance(cairo_t *cr, const std::string &utf8) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, utf8.c_str(), &extents);
  return extents.x_advance;
}

}  // namespace simhost::view
