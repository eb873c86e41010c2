// The timeline strip under the viewport: a frame ruler, a diamond at every
// key of the current bank's channels, the play range, a marker at the
// current frame and keys being dragged to another frame; and the status
// line under it. Both paint with Cairo into the window's picture.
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
// one second, whichever is latest, rounded up to whole seconds, so that
// keys added within a second leave its scale as it is, plus a little room.
struct FrameSpan {
  int first = 0, last = 1;
  bool operator==(const FrameSpan &) const = default;
};
FrameSpan frameSpan(double fps, double time, const std::vector<double> &keys);

// Where a frame sits across the strip, and the frame nearest to an x.
double frameX(const Rect &strip, const FrameSpan &span, double frame);
int frameAtX(const Rect &strip, const FrameSpan &span, double x);

// Where across the strip the key diamonds' middles lie.
double keyDiamondY(const Rect &strip);
// The frame of the key diamond drawn at (x, y), the nearest when two touch;
// none when no diamond is there.
std::optional<int> keyFrameAt(const Rect &strip, const FrameSpan &span, double fps,
                              const std::vector<double> &keys, double x, double y);

// Keys being dragged from one frame to another (moved, or copied).
struct KeyDrag {
  int from = 0, to = 0;
  bool copy = false;
};

// range: the play range, shaded, when one is set; drag: keys being dragged.
void paintTimeline(cairo_t *cr, const Rect &strip, const FrameSpan &span, double fps, double time,
                   const std::vector<double> &keys, const std::optional<FrameSpan> &range = {},
                   const std::optional<KeyDrag> &drag = {});
void paintStatus(cairo_t *cr, const Rect &strip, const std::string &text);

}  // namespace simhost::view
