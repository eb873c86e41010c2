#include "simhost/view/curves.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "simhost/render/color.h"
#include "simhost/render/paint.h"
#include "simhost/scene/scene.h"
#include "simhost/view/pixellines.h"

namespace simhost::view {

namespace {

// The range's ends lie this far into the strip from its top and bottom,
// so that a curve can leave its range by a third of it and still show.
constexpr double RANGE_INSET = 0.22;
constexpr double DOT_RADIUS = 2.5;
constexpr double TOP_LINE_WIDTH = 2.5;
// Samples along a curve: one a frame, at most one every this many pixels.
constexpr double PIXELS_PER_SAMPLE = 2;

constexpr Rgb GROUND{0.16, 0.17, 0.18};
constexpr Rgb BEYOND{0.24, 0.15, 0.15};  // the ground beyond every range
constexpr Rgb RANGE_LINE{0.55, 0.57, 0.60};
constexpr Rgb LABEL{0.70, 0.71, 0.74};
constexpr Rgb CURRENT{0.90, 0.30, 0.25};
constexpr Rgb OVERSHOOT{0.95, 0.22, 0.18};
// How much darker the frames beyond the play range are.
constexpr double OUTSIDE_SHADE = 0.35;

// A slider colour seen on the dark ground: dark ones are lightened.
Rgb onGround(Rgb c) {
  const double luminance = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
  if (luminance >= 0.35) return c;
  return {c.r + (1 - c.r) * 0.5, c.g + (1 - c.g) * 0.5, c.b + (1 - c.b) * 0.5};
}

void label(cairo_t *cr, const std::string &text, double x, double y) {
  setColor(cr, LABEL);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

void paintGround(cairo_t *cr, const Rect &strip) {
  setColor(cr, BEYOND);
  cairo_paint(cr);
  setColor(cr, GROUND);
  cairo_rectangle(cr, 0, rangeMaxY(strip), strip.width, rangeMinY(strip) - rangeMaxY(strip));
  cairo_fill(cr);
  const double dash[] = {4, 3};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_line_width(cr, 1);
  setColor(cr, RANGE_LINE);
  for (double y : {rangeMaxY(strip), rangeMinY(strip)}) {
    cairo_move_to(cr, 0, std::round(y) + 0.5);
    cairo_line_to(cr, strip.width, std::round(y) + 0.5);
  }
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_select_font_face(cr, PANEL_FONT_FACE, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 10);
  label(cr, "range max", strip.width - 62, rangeMaxY(strip) - 3);
  label(cr, "range min", strip.width - 62, rangeMinY(strip) + 11);
}

// The frames outside the range shaded, the range's ends named.
void paintRange(cairo_t *cr, const Rect &strip, const CurvesShown &shown) {
  const double left = frameX(strip, shown.span, shown.range.first);
  const double right = frameX(strip, shown.span, shown.range.last);
  cairo_set_source_rgba(cr, 0, 0, 0, OUTSIDE_SHADE);
  cairo_rectangle(cr, 0, 0, std::max(0.0, left), strip.height);
  cairo_rectangle(cr, right, 0, std::max(0.0, strip.width - right), strip.height);
  cairo_fill(cr);
  label(cr, std::to_string(shown.range.first), left + 2, strip.height - 3);
  const std::string last = std::to_string(shown.range.last);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, last.c_str(), &extents);
  label(cr, last, right - extents.x_advance - 2, strip.height - 3);
}

bool drawable(const CurvesShown &shown) {
  return shown.span.last > shown.span.first && shown.range.last > shown.range.first;
}

// The keys as dots.
void paintDots(PixelLines &pixels, const Rect &strip, const Envelope &envelope,
               const CurveLine &line, const CurvesShown &shown, Rgb color, bool onTop) {
  for (const simhost::Key &key : envelope.keys()) {
    const double frame = key.time * shown.fps;
    if (frame < shown.range.first || frame > shown.range.last) continue;
    pixels.dot(frameX(strip, shown.span, frame), curveY(strip, line, key.value),
               onTop ? DOT_RADIUS + 1 : DOT_RADIUS, color.r, color.g, color.b);
  }
}

using Points = std::vector<std::pair<double, double>>;

// The curve sampled once a frame, at most once every PIXELS_PER_SAMPLE pixels.
Points samples(const Rect &strip, const Envelope &envelope, const CurveLine &line,
               const CurvesShown &shown) {
  const FrameSpan &span = shown.span, &range = shown.range;
  const double step =
      std::max(1.0, (span.last - span.first) * PIXELS_PER_SAMPLE / std::max(1.0, strip.width));
  Points points;
  for (double frame = range.first;; frame = std::min(frame + step, double(range.last))) {
    points.emplace_back(frameX(strip, span, frame),
                        curveY(strip, line, envelope.evaluate(frame / shown.fps)));
    if (frame >= range.last) break;
  }
  return points;
}

bool beyondRange(const Rect &strip, double y) {
  return y < rangeMaxY(strip) || y > rangeMinY(strip);
}

// Whether the segment ending at point i leaves the range.
bool beyondAt(const Rect &strip, const Points &points, std::size_t i) {
  return beyondRange(strip, points[i - 1].second) || beyondRange(strip, points[i].second);
}

// A line under the one on top, drawn into the pixels: the stretches beyond
// the range edged in red under it, so an overshoot shows at once.
void pixelLine(PixelLines &pixels, const Rect &strip, const Points &points, Rgb color) {
  for (std::size_t i = 1; i < points.size(); ++i)
    if (beyondAt(strip, points, i))
      pixels.thickLine(points[i - 1].first, points[i - 1].second, points[i].first, points[i].second,
                       OVERSHOOT.r, OVERSHOOT.g, OVERSHOOT.b, 1);
  for (std::size_t i = 1; i < points.size(); ++i)
    pixels.line(points[i - 1].first, points[i - 1].second, points[i].first, points[i].second,
                color.r, color.g, color.b, 0.9);
}

// The line on top, stroked wide by Cairo, its red edges the same way.
void strokedLine(cairo_t *cr, const Rect &strip, const Points &points, Rgb color) {
  bool edged = false;
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (!beyondAt(strip, points, i)) continue;
    cairo_move_to(cr, points[i - 1].first, points[i - 1].second);
    cairo_line_to(cr, points[i].first, points[i].second);
    edged = true;
  }
  if (edged) {
    setColor(cr, OVERSHOOT);
    cairo_set_line_width(cr, TOP_LINE_WIDTH + 3);
    cairo_stroke(cr);
  }
  for (std::size_t i = 0; i < points.size(); ++i)
    (i == 0 ? cairo_move_to : cairo_line_to)(cr, points[i].first, points[i].second);
  setColor(cr, color);
  cairo_set_line_width(cr, TOP_LINE_WIDTH);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

Rgb lineColor(const CurveLine &line) {
  return onGround({line.color[0], line.color[1], line.color[2]});
}

}  // namespace

double rangeMaxY(const Rect &strip) { return strip.y + strip.height * RANGE_INSET; }
double rangeMinY(const Rect &strip) { return strip.y + strip.height * (1 - RANGE_INSET); }

double curveY(const Rect &strip, const CurveLine &line, double value) {
  const double extent = line.rangeMax - line.rangeMin;
  const double fraction = extent != 0 ? (value - line.rangeMin) / extent : 0.5;
  const double y = rangeMinY(strip) - fraction * (rangeMinY(strip) - rangeMaxY(strip));
  return std::clamp(y, strip.y - 1e4, strip.y + strip.height + 1e4);  // finite for Cairo
}

CurveStrip::~CurveStrip() {
  if (settled_) cairo_surface_destroy(settled_);
  if (picture_) cairo_surface_destroy(picture_);
}

void CurveStrip::paint(cairo_t *cr, const Rect &strip, const Scene &scene, const CurvesShown &shown,
                       double time) {
  const int width = std::max(1, static_cast<int>(strip.width));
  const int height = std::max(1, static_cast<int>(strip.height));
  if (!picture_ || width != width_ || height != height_) {
    for (cairo_surface_t **surface : {&settled_, &picture_}) {
      if (*surface) cairo_surface_destroy(*surface);
      *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    }
    width_ = width, height_ = height;
    paintedScene_ = nullptr;  // nothing painted at this size yet
  }
  const std::uint64_t keys = scene.journal().changes();
  if (!(shown == painted_) || &scene != paintedScene_) {
    painted_ = shown;
    paintedScene_ = &scene;
    changing_.assign(shown.lines.size(), false);
    paintSettled(scene, shown);
    compose(scene, shown);
  } else if (keys != composedKeys_) {
    if (settle(scene, shown)) paintSettled(scene, shown);
    compose(scene, shown);
  }
  composedKeys_ = keys;
  cairo_save(cr);
  cairo_set_source_surface(cr, picture_, strip.x, strip.y);
  cairo_paint(cr);
  const double frame = time * shown.fps;
  if (frame >= shown.span.first && frame <= shown.span.last) {
    const double x = std::round(frameX(strip, shown.span, frame)) + 0.5;
    setColor(cr, CURRENT);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, x, strip.y);
    cairo_line_to(cr, x, strip.y + strip.height);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

// Curves whose keys changed since they were settled become changing ones;
// past CHANGING_CURVES every curve settles again. Whether the settled
// picture must be painted again.
bool CurveStrip::settle(const Scene &scene, const CurvesShown &shown) {
  bool moved = false;
  for (std::size_t i = 0; i < shown.lines.size(); ++i) {
    const Envelope *envelope = scene.envelope(shown.lines[i].envelope);
    const std::uint64_t revision = envelope ? envelope->revision() : 0;
    if (changing_[i] || static_cast<int>(i) == shown.onTop || revision == revisions_[i]) continue;
    changing_[i] = true;
    moved = true;
  }
  if (std::count(changing_.begin(), changing_.end(), true) > CHANGING_CURVES)
    changing_.assign(shown.lines.size(), false);
  return moved;
}

// The strip's own pictures have their origin at the strip's top-left corner.
void CurveStrip::paintSettled(const Scene &scene, const CurvesShown &shown) {
  ++wholeRepaints_;
  const Rect strip{0, 0, double(width_), double(height_)};
  revisions_.assign(shown.lines.size(), 0);
  cairo_t *cr = cairo_create(settled_);
  paintGround(cr, strip);
  if (drawable(shown)) paintRange(cr, strip, shown);
  cairo_destroy(cr);
  if (!drawable(shown)) return;
  PixelLines pixels(settled_);
  for (int pass = 0; pass < 2; ++pass)  // the dots over every line
    for (std::size_t i = 0; i < shown.lines.size(); ++i) {
      const CurveLine &line = shown.lines[i];
      const Envelope *envelope = scene.envelope(line.envelope);
      if (envelope) revisions_[i] = envelope->revision();
      if (!envelope || changing_[i] || static_cast<int>(i) == shown.onTop) continue;
      if (pass == 0)
        pixelLine(pixels, strip, samples(strip, *envelope, line, shown), lineColor(line));
      else
        paintDots(pixels, strip, *envelope, line, shown, lineColor(line), false);
    }
}

// The settled curves, the changing ones over them, the one on top last.
void CurveStrip::compose(const Scene &scene, const CurvesShown &shown) {
  ++repaints_;
  const Rect strip{0, 0, double(width_), double(height_)};
  cairo_t *cr = cairo_create(picture_);
  cairo_set_source_surface(cr, settled_, 0, 0);
  cairo_paint(cr);
  if (drawable(shown)) {
    {
      PixelLines pixels(picture_);
      for (std::size_t i = 0; i < shown.lines.size(); ++i) {
        const Envelope *envelope = scene.envelope(shown.lines[i].envelope);
        if (!envelope || !changing_[i]) continue;
        const CurveLine &line = shown.lines[i];
        pixelLine(pixels, strip, samples(strip, *envelope, line, shown), lineColor(line));
        paintDots(pixels, strip, *envelope, line, shown, lineColor(line), false);
      }
    }
    const bool hasTop = shown.onTop >= 0 && shown.onTop < static_cast<int>(shown.lines.size());
    const CurveLine *top = hasTop ? &shown.lines[static_cast<std::size_t>(shown.onTop)] : nullptr;
    if (const Envelope *envelope = top ? scene.envelope(top->envelope) : nullptr) {
      strokedLine(cr, strip, samples(strip, *envelope, *top, shown), lineColor(*top));
      PixelLines pixels(picture_);
      paintDots(pixels, strip, *envelope, *top, shown, lineColor(*top), true);
    }
    if (top) {
      selectPanelFont(cr);
      drawTextUtf8(cr, top->label, {8, 2, strip.width / 2, 16}, lineColor(*top));
    }
  }
  cairo_destroy(cr);
  cairo_surface_flush(picture_);
}

}  // namespace simhost::view
