/*
 * Draws framed boxes, lines of text and the caret with Cairo, and formats field numbers.
 * drawClippedText goes through drawText, which converts to UTF-8, to drawTextUtf8, which measures
 * before it places. Text takes whatever font the context holds, so selectPanelFont has to come
 * first.
 */
#include "simhost/render/paint.h"

#include <cairo.h>

#include <cstdio>

#include "simhost/host/fonts.h"
#include "simhost/host/latin1.h"

namespace simhost {

void drawBox(cairo_t *cr, const Box &b, Rgb fill, Rgb edge) {
  // A one-pixel stroke is centred on its path, so the half-pixel inset keeps it on whole pixels: x
  // 10, width 20 strokes from 10.5 to 29.5 and covers 10 to 30.
  cairo_rectangle(cr, b.x + 0.5, b.y + 0.5, b.width - 1, b.height - 1);
  setColor(cr, fill);
  cairo_fill_preserve(cr);
  setColor(cr, edge);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void selectPanelFont(cairo_t *cr) {
  cairo_select_font_face(cr, PANEL_FONT_FACE, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, PANEL_FONT_SIZE);
}

double drawTextUtf8(cairo_t *cr, const std::string &utf8, const Box &b, Rgb color, Align align) {
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  const double advance = textAdvance(cr, utf8);
  double x = b.x;
  if (align == Align::Center) x = b.x + (b.width - advance) / 2;
  if (align == Align::Right) x = b.x + b.width - advance;
  setColor(cr, color);
  // Cairo places text by its baseline: with height 20, ascent 12 and descent 4 it lies 14 below
  // the top.
  cairo_move_to(cr, x, b.y + (b.height + font.ascent - font.descent) / 2);
  cairo_show_text(cr, utf8.c_str());
  return x + advance;
}

double drawText(cairo_t *cr, const std::string &latin1, const Box &b, Rgb color, Align align) {
  return drawTextUtf8(cr, latin1ToUtf8(latin1), b, color, align);
}

void drawClippedText(cairo_t *cr, const std::string &latin1, const Box &b, Rgb color, Align align) {
  // A clip can only shrink, so the restore is what frees later drawing from it.
  cairo_save(cr);
  cairo_rectangle(cr, b.x, b.y, b.width, b.height);
  cairo_clip(cr);
  drawText(cr, latin1, b, color, align);
  cairo_restore(cr);
}

double textAdvance(cairo_t *cr, const std::string &utf8) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, utf8.c_str(), &extents);
  return extents.x_advance;
}

void drawCaret(cairo_t *cr, double x, const Box &field) {
  // Filled in the context's current colour, as none is set here.
  cairo_rectangle(cr, x, field.y + 4, 1.5, field.height - 8);
  cairo_fill(cr);
}

std::string fieldNumber(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

}  // namespace simhost
