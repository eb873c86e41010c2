#include "overlay/layout.h"

#include <cmath>

namespace sliders {

double rowLineBelowTop(const SliderBank &bank, int s) {
  return FIRST_ROW_Y + toolRowHeight(bank) + ROW_SPACING * s;
}

double trackEnd(const SliderBank &bank) { return bank.trackX + bank.trackLength; }

// A range wider than the largest double (-1e308 to 1e308) overflows the
// differences; halved, they cannot, and give the same position. What is
// still not finite (an infinite bound, a NaN value) puts the knob at the
// track's start, so the host never gets a non-finite coordinate.
double knobCentreX(const SliderBank &bank, const SliderEntry &entry) {
  double v = entry.value;
  if (v < entry.rangeMin) v = entry.rangeMin;
  if (v > entry.rangeMax) v = entry.rangeMax;
  const double min = entry.rangeMin, max = entry.rangeMax;
  const double x = std::isfinite(max - min)
                       ? bank.trackX + (v - min) * (bank.trackLength / (max - min))
                       : bank.trackX + (v / 2 - min / 2) * (bank.trackLength / (max / 2 - min / 2));
  return std::isfinite(x) ? x : bank.trackX;
}

bool showsRow(const SliderBank &bank, int s) {
  return bank.collapsed != 1 && s >= 0 && s < bank.count;
}

bool showsToolRow(const SliderBank &bank) {
  return (bank.flags & BANK_POSE_TOOLS) && bank.collapsed == 0;
}

double toolRowHeight(const SliderBank &bank) {
  return bank.flags & BANK_POSE_TOOLS ? ROW_SPACING : 0;
}

double toolRowLine() { return FIRST_ROW_Y; }

bool hasMirrorButtons(const SliderBank &bank) {
  return (bank.flags & BANK_POSE_TOOLS) && bank.pairCount > 0;
}

double labelHandleX(const SliderBank &bank) { return bank.x + LABEL_LEFT + bank.labelWidth / 3.0; }

double tweenTrackLength(const SliderBank &bank) {
  double length = bank.width - TOOL_TRACK_LEFT - TOOL_TRACK_RIGHT_MARGIN -
                  (hasMirrorButtons(bank) ? MIRROR_BUTTONS_ROOM : 0);
  return length >= 1 ? length : 1;
}

double tweenKnobCentre(const SliderBank &bank, double left) {
  double fraction = bank.tweenActive ? bank.tweenFraction : 0.5;
  return left + TOOL_TRACK_LEFT + tweenTrackLength(bank) * fraction;
}

}  // namespace sliders
