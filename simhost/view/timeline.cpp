/*
 * Turns a bank's key times and the current time into a strip of frames, draws it with Cairo and
 * finds which key or frame lies under the pointer. Key times stay in seconds until they are
 * multiplied by the frame rate, and one mapping from frame to pixel serves both the painters and
 * the key hit test. The two agree as long as the caller passes them the same strip and span.
 * Nothing is kept between calls, and each of the two public painters restores the Cairo state it
 * found.
 */
#include "simhost/view/timeline.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "simhost/host/fonts.h"
#include "simhost/host/host.h"
#include "simhost/render/paint.h"
#include "simhost/session/inspect.h"

namespace simhost::view {

namespace {

constexpr double MIN_SECONDS = 1;
// Extra frames past the rounded end, so a key on the last whole second does not sit at the end of
// the scale.
constexpr int ROOM_FRAMES = 5;
// Wider than half a diamond, so a key on the span's first or last frame is drawn whole inside the
// strip.
constexpr double SIDE_INSET = 12;
constexpr double DIAMOND_HALF_WIDTH = 4, DIAMOND_HALF_HEIGHT = 5;
// How far from a diamond's middle a press still takes it.
constexpr double DIAMOND_REACH_X = 6, DIAMOND_REACH_Y = 8;

void setColor(cairo_t *cr, double r, double g, double b) { cairo_set_source_rgb(cr, r, g, b); }

void selectFont(cairo_t *cr, double size) {
  cairo_select_font_face(cr, PANEL_FONT_FACE, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

// Ruler labels every so many frames, so that they stay some 60 pixels apart.
int labelStep(double pixelsPerFrame) {
  // The first step wide enough wins: at 16 pixels a frame, 1 and 2 give 16 and 32, and 5 gives 80.
  for (int step : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000})
    if (step * pixelsPerFrame >= 60) return step;
  return 10000;
}

void paintRuler(cairo_t *cr, const Rect &strip, const FrameSpan &span) {
  const double pixelsPerFrame = (strip.width - 2 * SIDE_INSET) / (span.last - span.first);
  const int step = labelStep(pixelsPerFrame);
  selectFont(cr, 10);
  cairo_set_line_width(cr, 1);
  for (int frame = span.first; frame <= span.last; frame += step) {
    // Half a pixel off a whole coordinate, a line one pixel wide covers one column instead of
    // blurring over two.
    const double x = std::round(frameX(strip, span, frame)) + 0.5;
    setColor(cr, 0.45, 0.46, 0.49);
    cairo_move_to(cr, x, strip.y + strip.height - 8);
    cairo_line_to(cr, x, strip.y + strip.height);
    cairo_stroke(cr);
    setColor(cr, 0.70, 0.71, 0.74);
    cairo_move_to(cr, x + 2, strip.y + strip.height - 2);
    cairo_show_text(cr, std::to_string(frame).c_str());
  }
}

// Adds a closed outline to the current path without drawing it; the caller fills or strokes, and
// so can gather several diamonds first.
void diamondPath(cairo_t *cr, double x, double middle) {
  cairo_move_to(cr, x, middle - DIAMOND_HALF_HEIGHT);
  cairo_line_to(cr, x + DIAMOND_HALF_WIDTH, middle);
  cairo_line_to(cr, x, middle + DIAMOND_HALF_HEIGHT);
  cairo_line_to(cr, x - DIAMOND_HALF_WIDTH, middle);
  cairo_close_path(cr);
}

void paintKeys(cairo_t *cr, const Rect &strip, const FrameSpan &span, double fps,
               const std::vector<double> &keys) {
  setColor(cr, 0.95, 0.80, 0.30);
  // Keys are in seconds and are not rounded to frames here, so a key between two frames is drawn
  // between them.
  for (double key : keys) diamondPath(cr, frameX(strip, span, key * fps), keyDiamondY(strip));
  cairo_fill(cr);
}

// A line from the keys' frame to where they go, a hollow diamond there and
// the frame it names: "→ 24" for a move, "+ 24" for a copy.
void paintDrag(cairo_t *cr, const Rect &strip, const FrameSpan &span, const KeyDrag &drag) {
  const double middle = keyDiamondY(strip);
  const double from = frameX(strip, span, drag.from), to = frameX(strip, span, drag.to);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 1.5);
  cairo_move_to(cr, from, middle);
  cairo_line_to(cr, to, middle);
  cairo_stroke(cr);
  diamondPath(cr, to, middle);
  cairo_set_line_width(cr, 2);
  // The stroke before this one emptied the path, so the thicker pen draws the diamond alone.
  cairo_stroke(cr);
  const std::string text = (drag.copy ? "+ " : "\u2192 ") + std::to_string(drag.to);
  selectFont(cr, 11);
  cairo_move_to(cr, to + DIAMOND_HALF_WIDTH + 3, middle + 4);
  cairo_show_text(cr, text.c_str());
}

// A band under the ruler from the range's first to its last frame, with an
// edge at each end.
void paintRange(cairo_t *cr, const Rect &strip, const FrameSpan &span, const FrameSpan &range) {
  const double left = std::round(frameX(strip, span, range.first)) + 0.5;
  const double right = std::round(frameX(strip, span, range.last)) + 0.5;
  cairo_set_source_rgba(cr, 0.35, 0.60, 0.95, 0.28);
  // A range of one frame has no width to shade; the edge lines below still mark it.
  cairo_rectangle(cr, left, strip.y, right - left, strip.height);
  cairo_fill(cr);
  setColor(cr, 0.40, 0.65, 1.0);
  cairo_set_line_width(cr, 2);
  for (double x : {left, right}) {
    cairo_move_to(cr, x, strip.y);
    cairo_line_to(cr, x, strip.y + strip.height);
  }
  cairo_stroke(cr);
}

void paintCurrent(cairo_t *cr, const Rect &strip, const FrameSpan &span, double frame) {
  const double x = std::round(frameX(strip, span, frame)) + 0.5;
  setColor(cr, 0.90, 0.30, 0.25);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, x, strip.y);
  cairo_line_to(cr, x, strip.y + strip.height);
  cairo_stroke(cr);
  char text[32];
  // Two decimals at most, and none for a whole frame: 12 shows as 12, 12.346 as 12.35. The %g
  // format keeps six digits, so 12345.67 shows as 12345.7.
  std::snprintf(text, sizeof text, "%g", std::round(frame * 100) / 100);
  // The font has to be set before the text is measured, or the box would fit another size.
  selectFont(cr, 11);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text, &extents);
  // Near the right end the label slides left over its marker, so that its box ends two pixels
  // inside the strip.
  const double left = std::min(x + 3, strip.x + strip.width - extents.x_advance - 8);
  cairo_rectangle(cr, left, strip.y + 1, extents.x_advance + 6, 14);
  cairo_fill(cr);
  setColor(cr, 1, 1, 1);
  cairo_move_to(cr, left + 3, strip.y + 12);
  cairo_show_text(cr, text);
}

}  // namespace

std::vector<double> bankKeyTimes(Host &host, int bank) {
  std::vector<double> times;
  Scene &scene = host.scene();
  for (ChannelId channel : outlineBank(host, bank).channels) {
    const Envelope *envelope = scene.envelope(scene.channelEnvelope(channel));
    if (!envelope) continue;
    for (const auto &key : envelope->keys()) times.push_back(key.time);
  }
  std::sort(times.begin(), times.end());
  // Only neighbours are compared, hence the sort first, and only exactly equal times merge. Two
  // sliders keyed at 1.0 give one entry.
  times.erase(std::unique(times.begin(), times.end()), times.end());
  return times;
}

FrameSpan frameSpan(double fps, double time, const std::vector<double> &keys) {
  // The keys must come sorted, as bankKeyTimes returns them, because only the last one is looked
  // at.
  double latest = std::max(MIN_SECONDS, time);
  if (!keys.empty()) latest = std::max(latest, keys.back());
  // The cap keeps the later cast to int in range however late a key lies.
  const double frames = std::ceil(std::min(latest * fps, 1e6));
  // A second is at least one frame, so a frame rate of 0 does not divide by zero below.
  const double second = std::clamp(std::round(fps), 1.0, 1e6);
  FrameSpan span;
  // At 24 fps with the last key at 2.1 s, 50.4 frames become 51, then three whole seconds or 72,
  // and the span ends at 77.
  span.last = static_cast<int>(std::min(std::ceil(frames / second) * second, 2e6)) + ROOM_FRAMES;
  return span;
}

// Frames may be fractional or outside the span, and are not clamped. The span's ends must differ,
// since their difference divides.
double frameX(const Rect &strip, const FrameSpan &span, double frame) {
  const double usable = strip.width - 2 * SIDE_INSET;
  return strip.x + SIDE_INSET + usable * (frame - span.first) / (span.last - span.first);
}

int frameAtX(const Rect &strip, const FrameSpan &span, double x) {
  // A strip narrower than its two insets would otherwise divide by zero or mirror the frames.
  const double usable = std::max(1.0, strip.width - 2 * SIDE_INSET);
  const double frame = span.first + (x - strip.x - SIDE_INSET) / usable * (span.last - span.first);
  // A pointer in the side insets or beyond the strip gives the span's first or last frame.
  return std::clamp(static_cast<int>(std::lround(frame)), span.first, span.last);
}

double keyDiamondY(const Rect &strip) { return strip.y + strip.height * 0.4; }

std::optional<int> keyFrameAt(const Rect &strip, const FrameSpan &span, double fps,
                              const std::vector<double> &keys, double x, double y) {
  if (std::fabs(y - keyDiamondY(strip)) > DIAMOND_REACH_Y) return std::nullopt;
  std::optional<int> nearest;
  double distance = DIAMOND_REACH_X;
  for (double key : keys) {
    const double off = std::fabs(frameX(strip, span, key * fps) - x);
    // The reach shrinks to the best distance so far. With diamonds at 100 and 104 and a press at
    // 103, the first is 3 away and the second, 1 away, replaces it. At equal distance the later
    // key wins.
    if (off > distance) continue;
    distance = off;
    // A key between frames answers with the nearest whole frame, 10.4 as 10; the clamp keeps the
    // cast to int in range.
    nearest = static_cast<int>(std::lround(std::clamp(key * fps, -1e6, 1e6)));
  }
  return nearest;
}

void paintTimeline(cairo_t *cr, const Rect &strip, const FrameSpan &span, double fps, double time,
                   const std::vector<double> &keys, const std::optional<FrameSpan> &range,
                   const std::optional<KeyDrag> &drag) {
  cairo_save(cr);
  cairo_rectangle(cr, strip.x, strip.y, strip.width, strip.height);
  cairo_clip(cr);
  setColor(cr, 0.20, 0.21, 0.23);
  cairo_paint(cr);
  // Shaded before the ruler, so the band does not tint the ticks and labels.
  if (range) paintRange(cr, strip, span, *range);
  paintRuler(cr, strip, span);
  paintCurrent(cr, strip, span, time * fps);
  paintKeys(cr, strip, span, fps, keys);  // over the marker: a key at the current frame shows
  if (drag) paintDrag(cr, strip, span, *drag);
  cairo_restore(cr);
}

void paintStatus(cairo_t *cr, const Rect &strip, const std::string &text) {
  cairo_save(cr);
  cairo_rectangle(cr, strip.x, strip.y, strip.width, strip.height);
  // Text too long for the strip is cut off at its edge.
  cairo_clip(cr);
  setColor(cr, 0.13, 0.14, 0.15);
  cairo_paint(cr);
  selectFont(cr, PANEL_FONT_SIZE);
  setColor(cr, 0.85, 0.86, 0.88);
  cairo_move_to(cr, strip.x + 8, strip.y + strip.height - 6);
  cairo_show_text(cr, text.c_str());
  cairo_restore(cr);
}

}  // namespace simhost::view
