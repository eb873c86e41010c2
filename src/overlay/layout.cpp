#include "overlay/layout.h"

#include <cmath>

#include "bank/tween.h"
#include "overlay/rows.h"

namespace sliders {

namespace {

// Line of the row just above the panel, for the first row scrolled out above.
constexpr double ROW_ABOVE_PANEL_LINE = -8;

}  // namespace

double rowLineBelowTop(const SliderBank &bank, int s) {
  const int shownIndex = s - firstShownRow(bank);
  if (shownIndex < 0) return ROW_ABOVE_PANEL_LINE + ROW_SPACING * (shownIndex + 1);
  return FIRST_ROW_Y + toolRowHeight(bank) + ROW_SPACING * shownIndex;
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
  const int first = firstShownRow(bank);
  return bank.collapsed != 1 && s >= first && s < first + shownRowCount(bank);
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

// The fractions allowed span the track, so that the knob stays on it
// however far an unclamped drag overshoots; clamped, fraction f lies f of
// the way along.
double tweenKnobCentre(const SliderBank &bank, double left) {
  double fraction = bank.tweenActive ? bank.tweenFraction : TWEEN_CENTRE;
  const TweenLimits limits = tweenLimits(bank);
  if (fraction < limits.low) fraction = limits.low;
  if (fraction > limits.high) fraction = limits.high;
  const double along = (fraction - limits.low) / (limits.high - limits.low);
  return left + TOOL_TRACK_LEFT + tweenTrackLength(bank) * along;
}

}  // namespace sliders
