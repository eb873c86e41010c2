/*
 * Paints the pose tool row from the bank's current state without changing the bank. drawToolRow
 * fixes the row's left edge and base line, and the icons, track and knob are placed from these
 * two; the fraction and the mirror buttons are added only when the bank calls for them. Colour and
 * texture carry over between draws, so each step sets what it needs instead of relying on the
 * optional steps before it.
 */
#include "overlay/toolrow.h"

#include <cstdio>

#include "overlay/icons.h"
#include "overlay/layout.h"
#include "overlay/paint.h"
#include "util/text.h"

namespace sliders {

namespace {

constexpr double TRACK_ABOVE_LINE = 5;
constexpr double FRACTION_AFTER_KNOB = 3;
constexpr double FRACTION_CHIP_WIDTH = 36;
constexpr double FRACTION_CHIP_HEIGHT = 14;
constexpr double FRACTION_CHIP_ABOVE_LINE = 12;
constexpr double FRACTION_ABOVE_LINE = 1;
// A smaller depth lies nearer the viewer: text at 0.02 covers the chip at 0.025, which covers the
// track and knob at 0.03.
constexpr double DEPTH_FRACTION_CHIP = 0.025;  // over the track, under its text
constexpr double DEPTH_FRACTION_TEXT = 0.02;
constexpr float FRACTION_CHIP_COLOR[4] = {0.16f, 0.16f, 0.16f, 1};
constexpr int FRACTION_TEXT_SIZE = 16;
constexpr double PERCENT_PER_FRACTION_OF_TRACK = 100;
constexpr double DEPTH_TOOLS = 0.03;  // with the slider rows' controls
constexpr float TRACK_COLOR[4] = {0.8f, 0.8f, 0.8f, 1};

// The fraction on a dark chip right of the knob, so that the track does
// not run through its text; left of the knob where the chip would pass the
// panel's right edge or cover the mirror buttons.
void drawFraction(const SliderBank &bank, const DrawAccess *access, double knobCentre,
                  double line) {
  // chipRoom is an x position, not a width. The panel's x is saturated just as drawToolRow does
  // it, so that both measure from the same left edge.
  const double chipRoom =
      saturateToInt32(bank.x) + bank.width - (hasMirrorButtons(bank) ? MIRROR_BUTTONS_ROOM : 0);
  double left = knobCentre + KNOB_HALF_WIDTH + FRACTION_AFTER_KNOB;
  // With the knob centred at 100 and 4 pixels to each side, the chip spans 107 to 143; if chipRoom
  // is less than 143 it moves to 57 to 93, keeping the same 3 pixel gap.
  if (left + FRACTION_CHIP_WIDTH > chipRoom)
    left = knobCentre - KNOB_HALF_WIDTH - FRACTION_AFTER_KNOB - FRACTION_CHIP_WIDTH;
  // The knob was drawn just before and left its texture set, which would otherwise apply to the
  // chip.
  textureOff(access);
  setColor(access, FRACTION_CHIP_COLOR);
  drawRect(access, left, line - FRACTION_CHIP_ABOVE_LINE, FRACTION_CHIP_WIDTH,
           FRACTION_CHIP_HEIGHT, DEPTH_FRACTION_CHIP);
  char text[FRACTION_TEXT_SIZE];
  // A fraction of 0.62 prints as 62%; the size limit cuts longer text to 15 characters and a
  // terminator.
  std::snprintf(text, sizeof text, "%.0f%%", bank.tweenFraction * PERCENT_PER_FRACTION_OF_TRACK);
  setColor(access, WHITE);
  drawText(access, left + FRACTION_CHIP_WIDTH / 2, line - FRACTION_ABOVE_LINE,
           DEPTH_FRACTION_TEXT, text, JUSTIFY_CENTER);
}

// Left onto right, then right onto left, after the tween track.
void drawMirrorButtons(const SliderBank &bank, const DrawAccess *access, double left,
                       double iconTop) {
  setColor(access, WHITE);
  // These offsets count back from the right edge, so the buttons stay at that edge when the
  // panel's width changes.
  const double right = left + bank.width;
  const double leftOntoRight[3] = {right - MIRROR_LEFT_ONTO_RIGHT_FROM_RIGHT, iconTop, DEPTH_TOOLS};
  drawImage16(access, leftOntoRight, MirrorLeftOntoRightIcon);
  const double rightOntoLeft[3] = {right - MIRROR_RIGHT_ONTO_LEFT_FROM_RIGHT, iconTop, DEPTH_TOOLS};
  drawImage16(access, rightOntoLeft, MirrorRightOntoLeftIcon);
}

}  // namespace

void drawToolRow(const SliderBank &bank, const DrawAccess *access) {
  const double left = saturateToInt32(bank.x);
  const double line = saturateToInt32(bank.y) + toolRowLine();
  const double iconTop = line - TOOL_ICON_ABOVE_LINE;
  setColor(access, WHITE);
  const double copy[3] = {left + COPY_ICON_LEFT, iconTop, DEPTH_TOOLS};
  drawImage16(access, copy, CopyPoseIcon);
  const double paste[3] = {left + PASTE_ICON_LEFT, iconTop, DEPTH_TOOLS};
  drawImage16(access, paste, PastePoseIcon);

  // The paste icon's texture is still set here and must go before the plain line is drawn.
  textureOff(access);
  setColor(access, TRACK_COLOR);
  access->setPattern(access->dispData, PATTERN_LONG_DOT);
  const double trackStart[3] = {left + TOOL_TRACK_LEFT, line - TRACK_ABOVE_LINE, DEPTH_TOOLS};
  const double trackStop[3] = {left + TOOL_TRACK_LEFT + tweenTrackLength(bank),
                               line - TRACK_ABOVE_LINE, DEPTH_TOOLS};
  access->line(access->dispData, trackStart, trackStop, CSYS_VIEWPORT);

  const double centre = tweenKnobCentre(bank, left);
  // The track left its own colour set, so white has to be restored before the knob.
  setColor(access, WHITE);
  const double knob[3] = {centre - KNOB_HALF_WIDTH, iconTop, DEPTH_TOOLS};
  drawIcon8x16(access, knob, ICON_KNOB, 0);
  // The chip goes by the same centre as the knob and so follows it during a drag.
  if (bank.tweenActive) drawFraction(bank, access, centre, line);
  if (hasMirrorButtons(bank)) drawMirrorButtons(bank, access, left, iconTop);
}

}  // namespace sliders
