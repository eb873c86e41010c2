/*
 * Measures panel text and converts it between Latin-1 and UTF-8. Sizes come from the first source
 * that applies: the fixed width, then the current renderer, then rough estimates, so measuring
 * works with no renderer at all. The fixed width is one value shared by the whole process.
 */
#include "simhost/host/fonts.h"

#include <cstring>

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

std::string latin1ToUtf8(const char *latin1) {
  return latin1 ? latin1ToUtf8(std::string_view(latin1)) : std::string();
}

std::string latin1ToUtf8(std::string_view latin1) {
  std::string utf8;
  for (unsigned char c : latin1) {
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      // c >> 6 is 2 or 3 here, so the lead byte is 0xC2 or 0xC3: 0xE9 becomes 0xC3 0xA9.
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

std::optional<std::string> utf8ToLatin1(std::string_view utf8) {
  std::string latin1;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      latin1 += static_cast<char>(c);
      continue;
    }
    const bool twoByteLatin1 = (c == 0xC2 || c == 0xC3) && i + 1 < utf8.size() &&
                               (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80;
    // One bad or cut-off sequence fails the whole text; no partial result is returned.
    if (!twoByteLatin1) return std::nullopt;
    // 0xC3 0xA9 gives 0xC0 | 0x29 = 0xE9; ++i steps over the second byte.
    latin1 += static_cast<char>((c & 0x03) << 6 | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
  }
  return latin1;
}

}  // namespace simhost
