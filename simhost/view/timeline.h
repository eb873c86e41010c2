// The timeline strip under the viewport: a frame ruler, a tick at every key
// of the current bank's channels, the play range and a marker at the
// current frame; and the
// status line under it. Both paint with Cairo into the window's picture.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "simhost/render/box.h"

typedef struct _cairo cairo_t;

namespace simhost {
class Host;
}

namespace simhost::view {

using Rect = Box;

// The times of every key of the bank's bound channels, sorted, each once;
// none for an unknown bank.
std::vector<double> bankKeyTimes(Host &host, int bank);

// The frames the strip spans: from 0 to the last key, the current frame or
// one second, whichever is latest, plus a little room.
struct FrameSpan {
  int first = 0, last = 1;
};
FrameSpan frameSpan(double fps, double time, const std::vector<double> &keys);

// Where a frame sits across the strip, and the frame nearest to an x.
double frameX(const Rect &strip, const FrameSpan &span, double frame);
int frameAtX(const Rect &strip, const FrameSpan &span, double x);

// range: the play range, shaded, when one is set.
void paintTimeline(cairo_t *cr, const Rect &strip, const FrameSpan &span, double fps, double time,
                   const std::vector<double> &keys, const std::optional<FrameSpan> &range = {});
void paintStatus(cairo_t *cr, const Rect &strip, const std::string &text);

}  // namespace simhost::view
