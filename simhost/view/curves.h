// The curve strip under the viewport (G): each bound slider of the current
// bank as its channel's curve over the play range, in the slider's colour,
// its keys as dots, the slider under the pointer (or else the one
// the panel selects) drawn over the others, and a line at the current
// frame. Each curve is scaled to its own slider's range: the range's ends
// are two marked lines shared by every curve, and what a channel does
// beyond its range (an overshoot between keys) shows outside them, on a
// shaded ground, edged in red.
//
// The curves are painted into a picture of their own, painted afresh only
// when a key of the scene, the bank's sliders, the span or the strip's
// size changed; the current frame's line goes over it each time.
// CHANGING_CURVES at most are drawn again over the others at each change.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/api.h"
#include "simhost/view/timeline.h"

typedef struct _cairo_surface cairo_surface_t;

namespace simhost {
class Scene;
}

namespace simhost::view {

constexpr int CURVES_HEIGHT = 150;
constexpr int CHANGING_CURVES = 4;

struct CurveLine {
  EnvelopeId envelope = nullptr;
  double rangeMin = 0, rangeMax = 1;     // the slider's range, in the channel's stored units
  std::array<double, 3> color{1, 1, 1};  // red, green, blue from 0 to 1
  std::string label;                     // UTF-8, written over the strip for the line on top
  bool operator==(const CurveLine &) const = default;
};

struct CurvesShown {
  std::vector<CurveLine> lines;
  int onTop = -1;  // the line drawn over the others, thicker; -1 for none
  // The frames across the strip, as across the timeline under it, so a
  // frame is at one x in both; and the frames the curves are drawn over
  // (the play range), the rest of the strip shaded.
  FrameSpan span, range;
  double fps = 30;
  bool operator==(const CurvesShown &) const = default;
};

// Where in the strip a value of a line sits: its range's ends on the two
// marked lines, a value beyond them that far outside.
double curveY(const Rect &strip, const CurveLine &line, double value);
// The y of the marked lines of a range's start (min) and end (max).
double rangeMinY(const Rect &strip);
double rangeMaxY(const Rect &strip);

class CurveStrip {
 public:
  CurveStrip() = default;
  ~CurveStrip();
  CurveStrip(const CurveStrip &) = delete;
  CurveStrip &operator=(const CurveStrip &) = delete;

  void paint(cairo_t *cr, const Rect &strip, const Scene &scene, const CurvesShown &shown,
             double time);
  // How many times the curves were painted afresh, and how many of those
  // painted every curve: while a few channels change (a knob drag) the
  // others stay in a picture of their own, and only the changing ones are
  // drawn again over it.
  int repaints() const { return repaints_; }
  int wholeRepaints() const { return wholeRepaints_; }

 private:
  void paintSettled(const Scene &scene, const CurvesShown &shown);
  void compose(const Scene &scene, const CurvesShown &shown);
  bool settle(const Scene &scene, const CurvesShown &shown);

  // The ground and every curve that is neither changing nor on top; and
  // that with the changing curves and the one on top drawn over it.
  cairo_surface_t *settled_ = nullptr, *picture_ = nullptr;
  CurvesShown painted_;  // what the pictures show
  const Scene *paintedScene_ = nullptr;
  std::vector<std::uint64_t> revisions_;  // each curve's envelope revision when settled
  std::vector<bool> changing_;            // curves drawn again at every change of keys
  std::uint64_t composedKeys_ = 0;        // the scene's key changes when composed
  int width_ = 0, height_ = 0;
  int repaints_ = 0, wholeRepaints_ = 0;
};

}  // namespace simhost::view
