// Paints a viewport with Cairo: the background, a ground grid, every
// object as a box where its channels put it at the current time, then the
// overlay's display list on top. Writes PNG.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "simhost/host/displaylist.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace simhost {

class Host;

// A coordinate or size in pixels as an int: truncated toward zero, NaN as 0,
// beyond int's range as its nearest end. Every double the renderer turns into
// an int goes through here, so no display list makes a conversion undefined.
int pixelInt(double value);

// Encodes the surface as PNG and writes the file whole (nothing is left
// behind on failure); throws std::runtime_error naming the path.
void writeSurfacePng(cairo_surface_t *surface, const std::string &path);

// An RGBA picture held as a Cairo image surface, at most MAX_PICTURE_SIDE
// pixels wide and tall.
class Picture {
 public:
  // Throws std::runtime_error naming the size when it is too big or below 1.
  Picture(int width, int height);
  ~Picture();
  Picture(Picture &&other) noexcept;
  Picture &operator=(Picture &&other) noexcept;
  Picture(const Picture &) = delete;
  Picture &operator=(const Picture &) = delete;

  int width() const;
  int height() const;
  // Red, green, blue and alpha of one pixel, 0 to 255, not premultiplied.
  std::array<std::uint8_t, 4> pixel(int x, int y) const;
  // Throws std::runtime_error naming the path when the file cannot be written.
  void writePng(const std::string &path) const;
  // Throws std::runtime_error naming the path when the file cannot be read.
  static Picture readPng(const std::string &path);

  cairo_surface_t *surface() const { return surface_; }

 private:
  explicit Picture(cairo_surface_t *surface) : surface_(surface) {}
  cairo_surface_t *surface_ = nullptr;
};

// Paints the viewport's scene at the host's current time with the display
// list over it, at the context's origin, clipped to the viewport's size.
void paintViewport(cairo_t *cr, Host &host, int view, const DisplayList &overlay);
// The same as a picture of the viewport's size.
Picture renderViewport(Host &host, int view, const DisplayList &overlay);
// The same with every instance's overlay drawn for that viewport.
Picture renderViewport(Host &host, int view);
// Renders the viewport with its overlays and writes it as PNG; throws
// std::runtime_error naming the path on failure.
void renderViewportPng(Host &host, int view, const std::string &path);

}  // namespace simhost
