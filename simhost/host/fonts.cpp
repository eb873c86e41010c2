#include "simhost/host/fonts.h"

#include <cstring>

#include "simhost/host/latin1.h"
#include "simhost/host/renderer.h"

namespace simhost {

namespace {

int fixedCharWidth = 0;

// Without a renderer to measure the font: a typical character width and the
// line height of the panel font.
constexpr int ESTIMATED_CHAR_WIDTH = 7;
constexpr int ESTIMATED_LINE_HEIGHT = 14;

}  // namespace

int textWidth(const char *latin1) {
  // Empty labels are common (a bank's new sliders) and need no font.
  if (!latin1 || !*latin1) return 0;
  const int length = static_cast<int>(std::strlen(latin1));
  if (fixedCharWidth > 0) return fixedCharWidth * length;
  const Renderer *painter = renderer();
  // Latin-1 holds one character a byte, so the byte count serves: "Gain" is estimated at 4 * 7 =
  // 28 pixels.
  if (!painter) return ESTIMATED_CHAR_WIDTH * length;
  return painter->textWidth(latin1ToUtf8(latin1).c_str());
}

int textHeight() {
  if (fixedCharWidth > 0) return static_cast<int>(PANEL_FONT_SIZE);
  const Renderer *painter = renderer();
  return painter ? painter->textHeight() : ESTIMATED_LINE_HEIGHT;
}

void setFixedCharWidth(int pixels) { fixedCharWidth = pixels; }

}  // namespace simhost
