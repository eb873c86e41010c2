// What the panel painter, the window's panel dialog and its prompts draw
// with: one palette, framed boxes, a line of text in the panel font, and
// how a number is written in a field.
#pragma once

#include <string>

#include "simhost/host/fonts.h"
#include "simhost/render/box.h"
#include "simhost/render/color.h"

namespace simhost {

// ---- The palette --------------------------------------------------------------------
constexpr Rgb PANEL_BACK{0.30, 0.32, 0.35};   // a panel or prompt
constexpr Rgb TITLE_BACK{0.18, 0.19, 0.21};   // its title bar
constexpr Rgb LABEL_TEXT{0.90, 0.90, 0.90};   // a control's label
constexpr Rgb TEXT{0.96, 0.96, 0.96};         // titles, values, a prompt's words
constexpr Rgb DIM_TEXT{0.62, 0.64, 0.67};     // channels of the tree not picked
constexpr Rgb FIELD_BACK{0.17, 0.18, 0.19};   // a field, list or tree
constexpr Rgb FIELD_EDGE{0.11, 0.11, 0.12};
constexpr Rgb EDIT_BACK{0.10, 0.11, 0.12};    // the field being typed into
constexpr Rgb EDIT_TEXT{1, 1, 1};             // its text, a menu's, the Close button's
constexpr Rgb BUTTON_BACK{0.45, 0.47, 0.51};
constexpr Rgb EDGE{0.60, 0.62, 0.66};         // buttons, pop-downs, menus, prompts
constexpr Rgb HIGHLIGHT{0.24, 0.44, 0.71};    // a chosen row or item, the focused button
constexpr Rgb FOCUS_EDGE{0.35, 0.58, 0.90};   // the field or button with the focus
constexpr Rgb MENU_BACK{0.22, 0.23, 0.25};    // a pop-down's menu
constexpr Rgb FOOTER_BACK{0.26, 0.28, 0.30};  // the strip under the panel dialog

// The panel font's face, at PANEL_FONT_SIZE: panels, the window's dialogs and
// overlay labels are written, and text is measured, in it.
constexpr const char *PANEL_FONT_FACE = "DejaVu Sans";

// A box filled and edged on whole pixels.
void drawBox(cairo_t *cr, const Box &b, Rgb fill, Rgb edge);
// Selects the panel font (PANEL_FONT_FACE at PANEL_FONT_SIZE).
void selectPanelFont(cairo_t *cr);

enum class Align { Left, Center, Right };
// One line of UTF-8 text in the current font, vertically centred in b and
// placed across it by align; the x where it ends. Not clipped to b.
double drawTextUtf8(cairo_t *cr, const std::string &utf8, const Box &b, Rgb color,
                    Align align = Align::Left);
// The same for Latin-1 text, as the module's texts are.
double drawText(cairo_t *cr, const std::string &latin1, const Box &b, Rgb color,
                Align align = Align::Left);
// Latin-1 text clipped to b.
void drawClippedText(cairo_t *cr, const std::string &latin1, const Box &b, Rgb color, Align align);
// The advance of UTF-8 text in the current font.
double textAdvance(cairo_t *cr, const std::string &utf8);
// The caret of a field being typed into, at x.
void drawCaret(cairo_t *cr, double x, const Box &field);

// A number as a float field shows it: six significant digits.
std::string fieldNumber(double value);

}  // namespace simhost
