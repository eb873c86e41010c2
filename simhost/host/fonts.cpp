#include "simhost/host/fonts.h"

#include <cairo.h>

#include <cmath>
#include <cstring>

namespace simhost {

namespace {

int fixedCharWidth = 0;

// A one-pixel surface whose context carries the panel font; made once.
cairo_t *measuringContext() {
  struct Context {
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t *cr = cairo_create(surface);
    Context() {
      cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
      cairo_set_font_size(cr, PANEL_FONT_SIZE);
    }
    ~Context() {
      cairo_destroy(cr);
      cairo_surface_destroy(surface);
    }
  };
  static Context context;
  return context.cr;
}

}  // namespace

int textWidth(const char *latin1) {
  if (!latin1) return 0;
  if (fixedCharWidth > 0) return fixedCharWidth * static_cast<int>(std::strlen(latin1));
  cairo_text_extents_t extents;
  cairo_text_extents(measuringContext(), latin1ToUtf8(latin1).c_str(), &extents);
  return static_cast<int>(std::lround(extents.x_advance));
}

int textHeight() {
  if (fixedCharWidth > 0) return static_cast<int>(PANEL_FONT_SIZE);
  cairo_font_extents_t extents;
  cairo_font_extents(measuringContext(), &extents);
  return static_cast<int>(std::lround(extents.ascent + extents.descent));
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
    if (!twoByteLatin1) return std::nullopt;
    latin1 += static_cast<char>((c & 0x03) << 6 | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
  }
  return latin1;
}

}  // namespace simhost

// Fontconfig, under Cairo's font lookup, keeps its configuration for the
// life of the process and frees it only on an explicit shutdown, which
// cannot be made safely while other Cairo users may still hold fonts.
// The leak checker of sanitized builds is told so.
extern "C" __attribute__((used)) const char *__lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
