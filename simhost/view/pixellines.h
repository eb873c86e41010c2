// Thin antialiased lines and small dots drawn straight into the pixels of
// an RGB24 Cairo image (Xiaolin Wu's lines, one pixel wide): a curve of
// many short segments costs a few pixel blends per segment, where Cairo's
// stroker and filler scan the whole extent of the path.
#pragma once

#include <cstdint>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace simhost::view {

class PixelLines {
 public:
  // Draws on the image until destroyed; Cairo draws on it again after.
  explicit PixelLines(cairo_surface_t *image);
  ~PixelLines();
  PixelLines(const PixelLines &) = delete;
  PixelLines &operator=(const PixelLines &) = delete;

  // A line from (x0, y0) to (x1, y1), its last point left out so that the
  // segments of a polyline meet without a doubled pixel; colour from 0 to 1.
  void line(double x0, double y0, double x1, double y1, double r, double g, double b, double alpha);
  // A filled round dot of that radius at (x, y), its edge antialiased.
  void dot(double x, double y, double radius, double r, double g, double b);
  // Two lines a pixel to either side of that one, across its direction: with
  // the line drawn over them, about three pixels wide.
  void thickLine(double x0, double y0, double x1, double y1, double r, double g, double b,
                 double alpha);

 private:
  void setColor(double r, double g, double b, double alpha);
  void blend(int x, int y, double coverage);

  cairo_surface_t *image_;
  unsigned char *pixels_;
  int width_, height_, stride_;
  std::uint32_t red_ = 0, green_ = 0, blue_ = 0;  // 0 to 255
  double alpha256_ = 256;                         // the line's opacity in 256ths
  double maskRadius_ = -1;                        // the radius the dot coverage table was made for
  int maskSize_ = 0;
  std::vector<double> mask_;
};

}  // namespace simhost::view
