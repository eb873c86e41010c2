// The panel font: text measured as the host's panels show it, so the
// module's label widths and the rendered panels agree.
#pragma once

namespace simhost {

// Size in pixels of DejaVu Sans, the font panels and overlay labels use.
constexpr double PANEL_FONT_SIZE = 12;

// Width in pixels (rounded to the nearest) of Latin-1 text in the panel
// font; 0 for none. With a fixed character width set, that width times
// the number of characters.
int textWidth(const char *latin1);
// Height in pixels of a line of the panel font (ascent plus descent).
int textHeight();

// Tests: every character is this many pixels wide; 0 measures the real font.
void setFixedCharWidth(int pixels);

}  // namespace simhost
