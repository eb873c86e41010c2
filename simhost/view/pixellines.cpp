#include "simhost/view/pixellines.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace simhost::view {

PixelLines::PixelLines(cairo_surface_t *image)
    : image_(image),
      pixels_(nullptr),
      width_(cairo_image_surface_get_width(image)),
      height_(cairo_image_surface_get_height(image)),
      stride_(cairo_image_surface_get_stride(image)) {
  cairo_surface_flush(image_);
  pixels_ = cairo_image_surface_get_data(image_);
}

PixelLines::~PixelLines() { cairo_surface_mark_dirty(image_); }

// An RGB24 pixel is a native 32-bit word 0x00RRGGBB; the mix is in whole
// 256ths, so each blend is a few integer steps.
inline void PixelLines::blend(int x, int y, double coverage) {
  if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::uint32_t a = static_cast<std::uint32_t>(coverage * alpha256_);
  if (a == 0) return;
  std::uint32_t *at =
      reinterpret_cast<std::uint32_t *>(pixels_ + static_cast<std::ptrdiff_t>(y) * stride_) + x;
  const std::uint32_t was = *at, keep = 256 - a;
  const std::uint32_t red = ((was >> 16 & 0xFF) * keep + red_ * a) >> 8;
  const std::uint32_t green = ((was >> 8 & 0xFF) * keep + green_ * a) >> 8;
  const std::uint32_t blue = ((was & 0xFF) * keep + blue_ * a) >> 8;
  *at = red << 16 | green << 8 | blue;
}

void PixelLines::setColor(double r, double g, double b, double alpha) {
  auto whole = [](double c) {
    return static_cast<std::uint32_t>(std::clamp(c, 0.0, 1.0) * 255 + 0.5);
  };
  red_ = whole(r), green_ = whole(g), blue_ = whole(b);
  alpha256_ = std::clamp(alpha, 0.0, 1.0) * 256;
}

void PixelLines::line(double x0, double y0, double x1, double y1, double r, double g, double b,
                      double alpha) {
  if (!std::isfinite(x0 + y0 + x1 + y1)) return;
  setColor(r, g, b, alpha);
  const bool steep = std::fabs(y1 - y0) > std::fabs(x1 - x0);
  // Walk the major axis (a for across it, b along the minor one).
  double a0 = steep ? y0 : x0, b0 = steep ? x0 : y0, a1 = steep ? y1 : x1, b1 = steep ? x1 : y1;
  const bool backwards = a0 > a1;
  if (backwards) std::swap(a0, a1), std::swap(b0, b1);
  const double slope = a1 != a0 ? (b1 - b0) / (a1 - a0) : 0;
  const int limit = steep ? height_ : width_;
  // The last point is left out: the first when the walk runs backwards.
  int from = static_cast<int>(std::floor(a0 + 0.5)) + (backwards ? 1 : 0);
  int to = static_cast<int>(std::floor(a1 + 0.5)) - (backwards ? 0 : 1);
  from = std::max(from, 0);
  to = std::min(to, limit - 1);
  for (int a = from; a <= to; ++a) {
    const double along = b0 + slope * (a - a0);
    const int minor = static_cast<int>(std::floor(along));
    const double part = along - minor;
    if (steep) {
      blend(minor, a, 1 - part);
      blend(minor + 1, a, part);
    } else {
      blend(a, minor, 1 - part);
      blend(a, minor + 1, part);
    }
  }
}

// The dot's middle goes to the nearest pixel's middle, so its coverage is
// the same table for every dot of one radius.
void PixelLines::dot(double x, double y, double radius, double r, double g, double b) {
  if (!std::isfinite(x + y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6) return;
  setColor(r, g, b, 1);
  if (radius != maskRadius_) {
    maskRadius_ = radius;
    maskSize_ = 2 * static_cast<int>(std::ceil(radius)) + 1;
    mask_.assign(static_cast<std::size_t>(maskSize_ * maskSize_), 0);
    const int half = maskSize_ / 2;
    for (int dy = -half; dy <= half; ++dy)
      for (int dx = -half; dx <= half; ++dx)
        mask_[static_cast<std::size_t>((dy + half) * maskSize_ + dx + half)] =
            std::clamp(radius + 0.5 - std::hypot(dx, dy), 0.0, 1.0);
  }
  const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
  const int half = maskSize_ / 2;
  for (int dy = -half; dy <= half; ++dy)
    for (int dx = -half; dx <= half; ++dx)
      blend(cx + dx, cy + dy, mask_[static_cast<std::size_t>((dy + half) * maskSize_ + dx + half)]);
}

void PixelLines::thickLine(double x0, double y0, double x1, double y1, double r, double g, double b,
                           double alpha) {
  const bool steep = std::fabs(y1 - y0) > std::fabs(x1 - x0);
  for (double offset : {-1.0, 1.0}) {  // the line itself goes over the middle
    const double dx = steep ? offset : 0, dy = steep ? 0 : offset;
    line(x0 + dx, y0 + dy, x1 + dx, y1 + dy, r, g, b, alpha);
  }
}

}  // namespace simhost::view
