/*
 * Works out which run of slider rows the panel shows and keeps its first row in a bit field of the
 * bank's flags. The stored row is passed through heldFirstRow before use, so one left past the end
 * by a removal or a smaller viewport still gives a run within the bank. The strip functions turn
 * the same counts into pixels, and a thumb drag back into a row. Nothing is cached: each result
 * follows the bank's current count, flags and height.
 */
#include "overlay/rows.h"

#include <cmath>

#include "overlay/layout.h"
#include "util/text.h"

namespace sliders {

namespace {

uint32_t rowsSetting(const SliderBank &bank) {
  return (bank.flags & BANK_ROWS_MASK) >> BANK_ROWS_SHIFT;
}

int storedFirstRow(const SliderBank &bank) {
  return static_cast<int>((bank.flags & BANK_FIRST_ROW_MASK) >> BANK_FIRST_ROW_SHIFT);
}

// Rows that fit below the panel's title strip, tool row and above its
// lower edge in the height left under y.
int rowsThatFit(const SliderBank &bank) {
  const double room = bank.viewHeight - bank.y - FIRST_ROW_Y - toolRowHeight(bank);
  // The quotient is saturated because a far-off panel position could exceed an int; a panel with
  // no room left still gets one row.
  const int rows = saturateToInt32(std::floor(room / ROW_SPACING));
  return rows > 1 ? rows : 1;
}

// With 20 sliders and 8 rows shown this is 12, so the last run is rows 12 to 19.
int lastFirstRow(const SliderBank &bank) {
  const int last = bank.count - shownRowCount(bank);
  return last > 0 ? last : 0;
}

int heldFirstRow(const SliderBank &bank, int first) {
  const int last = lastFirstRow(bank);
  return first < 0 ? 0 : first > last ? last : first;
}

}  // namespace

bool rowsScroll(const SliderBank &bank) {
  const uint32_t setting = rowsSetting(bank);
  return setting != BANK_ROWS_ALL && setting < BANK_ROWS_SETTINGS;
}

int shownRowCount(const SliderBank &bank) {
  if (!rowsScroll(bank)) return bank.count;
  const uint32_t setting = rowsSetting(bank);
  // rowsScroll has already turned away settings from BANK_ROWS_SETTINGS up, so only a named one
  // indexes the table.
  const int rows = setting == BANK_ROWS_FIT ? rowsThatFit(bank) : BANK_ROW_COUNTS[setting];
  return rows < bank.count ? rows : bank.count;
}

int firstShownRow(const SliderBank &bank) {
  return rowsScroll(bank) ? heldFirstRow(bank, storedFirstRow(bank)) : 0;
}

void scrollToRow(SliderBank *bank, int first) {
  if (!rowsScroll(*bank)) return;
  const auto field = static_cast<uint32_t>(heldFirstRow(*bank, first)) << BANK_FIRST_ROW_SHIFT;
  // The first row shares flags with other settings, so only its own bits are cleared and replaced.
  bank->flags = (bank->flags & ~BANK_FIRST_ROW_MASK) | (field & BANK_FIRST_ROW_MASK);
}

void keepScrollInRange(SliderBank *bank) { scrollToRow(bank, storedFirstRow(*bank)); }

void scrollIntoView(SliderBank *bank, int s) {
  // A row above the run becomes its first, a row below it its last: with rows 0 to 4 shown, slider
  // 7 gives 7 - 5 + 1 = 3, hence rows 3 to 7.
  const int first = firstShownRow(*bank), shown = shownRowCount(*bank);
  if (s < first)
    scrollToRow(bank, s);
  else if (s >= first + shown)
    scrollToRow(bank, s - shown + 1);
}

// ---- Scroll strip -------------------------------------------------------------------

bool showsScrollStrip(const SliderBank &bank) {
  return rowsScroll(bank) && bank.collapsed == 0 && bank.count > 0;
}

ScrollStrip scrollStrip(const SliderBank &bank) {
  const int shown = shownRowCount(bank), hidden = bank.count - shown;
  ScrollStrip strip{};
  strip.trackTop = FIRST_ROW_Y + toolRowHeight(bank) - ROW_BOX_ABOVE_LINE;
  strip.trackHeight = ROW_SPACING * shown;
  strip.thumbHeight = bank.count > 0 ? strip.trackHeight * shown / bank.count : 0;
  if (strip.thumbHeight < STRIP_MIN_THUMB) strip.thumbHeight = STRIP_MIN_THUMB;
  // The cap comes after the minimum so that the thumb never outgrows a short track and travel
  // cannot turn negative.
  if (strip.thumbHeight > strip.trackHeight) strip.thumbHeight = strip.trackHeight;
  const double travel = strip.trackHeight - strip.thumbHeight;
  // The thumb covers its whole travel as the first row goes from 0 to hidden; with nothing hidden
  // it rests at the top, which also avoids dividing by zero.
  strip.thumbTop = strip.trackTop + (hidden > 0 ? travel * firstShownRow(bank) / hidden : 0);
  return strip;
}

int rowAfterThumbDrag(const SliderBank &bank, int origin, double dy) {
  const ScrollStrip strip = scrollStrip(bank);
  const double travel = strip.trackHeight - strip.thumbHeight;
  const int hidden = bank.count - shownRowCount(bank);
  if (!(travel > 0) || hidden <= 0) return heldFirstRow(bank, origin);
  // Inverts the thumb placement: with 60 pixels of travel and 12 hidden rows, a drag of 10 pixels
  // gives 10 * 12 / 60 = 2 rows. The limits below keep origin + rows from overflowing on a very
  // long drag.
  int rows = saturateToInt32(std::round(dy * hidden / travel));
  if (rows > MAX_SLIDERS) rows = MAX_SLIDERS;
  if (rows < -MAX_SLIDERS) rows = -MAX_SLIDERS;
  return heldFirstRow(bank, origin + rows);
}

}  // namespace sliders
