// The panel font measured with Cairo, as the painters draw it.
#pragma once

namespace simhost {

// Width in pixels, rounded to the nearest, of UTF-8 text in the panel font.
int measureTextWidth(const char *utf8);
// Height in pixels of a line of the panel font (ascent plus descent).
int measureTextHeight();

}  // namespace simhost
