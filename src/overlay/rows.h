// Which slider rows the bank shows: all of them, or with "Rows" set a run
// of consecutive rows from the first row shown (both in the bank's flags),
// with a scroll strip along the rows' right edge whose thumb shows and
// moves that run.
#pragma once

#include "bank/bank.h"

namespace sliders {

// Whether the rows scroll: "Rows" set to Fit or to a count. A setting the
// module has no name for shows every row, as All does.
bool rowsScroll(const SliderBank &bank);

// How many slider rows the bank shows: every slider with All; otherwise
// the count chosen, or for Fit as many as let the whole panel fit below its
// y in the viewport height of the last draw (at least 1), never more than
// the bank has.
int shownRowCount(const SliderBank &bank);

// The first slider row shown: 0 with All, else the stored first row held
// so that the rows shown end at the last slider at the latest.
int firstShownRow(const SliderBank &bank);

// Stores first as the first row shown, held within range; nothing with All.
void scrollToRow(SliderBank *bank, int first);

// Holds the stored first row within range (after sliders are removed, the
// setting or the viewport changed); nothing with All.
void keepScrollInRange(SliderBank *bank);

// Scrolls the least that brings slider s into the rows shown.
void scrollIntoView(SliderBank *bank, int s);

// ---- Scroll strip -------------------------------------------------------------------
// A thin track as tall as the rows shown, STRIP_FROM_RIGHT pixels left of
// the panel's right edge, and a thumb on it as tall and as far down as the
// rows shown are among all rows. Drawn while the rows scroll and the panel
// is expanded with sliders.

constexpr double STRIP_FROM_RIGHT = 7;
constexpr double STRIP_WIDTH = 3;
constexpr double STRIP_MIN_THUMB = 8;

bool showsScrollStrip(const SliderBank &bank);

// The track and the thumb below the panel top, in pixels.
struct ScrollStrip {
  double trackTop, trackHeight;
  double thumbTop, thumbHeight;
};
ScrollStrip scrollStrip(const SliderBank &bank);

// The first row shown after the thumb was dragged dy pixels from where it
// was with origin as the first row: whole rows, the thumb following the
// pointer.
int rowAfterThumbDrag(const SliderBank &bank, int origin, double dy);

}  // namespace sliders
