#include "simhost/render/fontmetrics.h"

#include <cairo.h>

#include <cmath>

#include "simhost/render/paint.h"
#include "simhost/render/render.h"

namespace simhost {

namespace {

// A one-pixel surface whose context carries the panel font; made once.
cairo_t *measuringContext() {
  struct Context {
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t *cr = cairo_create(surface);
    Context() { selectPanelFont(cr); }
    ~Context() {
      cairo_destroy(cr);
      cairo_surface_destroy(surface);
    }
  };
  static Context context;
  return context.cr;
}

}  // namespace

int measureTextWidth(const char *utf8) {
  cairo_text_extents_t extents;
  cairo_text_extents(measuringContext(), utf8, &extents);
  return pixelInt(std::round(extents.x_advance));
}

int measureTextHeight() {
  cairo_font_extents_t extents;
  cairo_font_extents(measuringContext(), &extents);
  return pixelInt(std::round(extents.ascent + extents.descent));
}

}  // namespace simhost

// Fontconfig, under Cairo's font lookup, keeps its configuration for the
// life of the process and frees it only on an explicit shutdown, which
// cannot be made safely while other Cairo users may still hold fonts.
// The leak checker of sanitized builds is told so. The same holds for the
// D-Bus connection that SDL's video start-up opens for the interactive window.
extern "C" __attribute__((used)) const char *__lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
