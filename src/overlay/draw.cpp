#include "overlay/draw.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "bank/binding.h"
#include "bank/selection.h"
#include "host/services.h"
#include "overlay/icons.h"
#include "overlay/keymarks.h"
#include "overlay/layout.h"
#include "overlay/paint.h"
#include "overlay/rows.h"
#include "overlay/toolrow.h"
#include "util/text.h"

namespace sliders {

namespace {

// Depths handed to the host with every point; smaller is nearer.
constexpr double DEPTH_TITLE_STRIP = 0.95;
constexpr double DEPTH_BACKGROUND = 0.09;
constexpr double DEPTH_HIGHLIGHT = 0.07;  // over the background, under the row's texts and track
constexpr double DEPTH_ROW_TEXT = 0.05;
constexpr double DEPTH_CONTROLS = 0.03;  // icons, tracks, knobs, key buttons
constexpr double DEPTH_TITLE_TEXT = 0.02;

// Panel layout in pixels.
constexpr double TEXT_MARGIN = 10;
constexpr double TITLE_TEXT_X = 100;
constexpr double TITLE_TEXT_Y = 12;
constexpr double TRACK_ABOVE_ROW = 5;
constexpr double BUTTON_ABOVE_ROW = 13;
constexpr double PREV_KEY_AFTER_TRACK = 8;
// The previous-key button starts at 8 and is 14 wide, so it ends at 22, exactly where this one
// begins. A change to the button size has to move this offset too.
constexpr double NEXT_KEY_AFTER_TRACK = 22;

// Key marks sit in the row's left margin, centred on the track line.
constexpr double MARK_LEFT = 2;
// The mark spans from 8 to 2 pixels above the row's y, so its middle is 5 above, which equals
// TRACK_ABOVE_ROW.
constexpr double MARK_ABOVE_ROW = 8;
constexpr double MARK_SIZE = 6;
constexpr double MARK_OUTLINE = 1;

constexpr int DEGREE_SIGN = 0xB0;  // Latin-1
constexpr uint32_t UNIT_FLAGS = ENTRY_DEGREES | ENTRY_PERCENT;

constexpr float BACKGROUND_COLOR[4] = {0.1f, 0.1f, 0.1f, 0.1f};
constexpr float TITLE_STRIP_ALPHA = 0.1f;
constexpr float STRIP_TRACK_COLOR[4] = {0.35f, 0.35f, 0.35f, 1};
constexpr float STRIP_THUMB_COLOR[4] = {0.8f, 0.8f, 0.8f, 1};
constexpr float KEYED_MARK_COLOR[4] = {0.95f, 0.25f, 0.2f, 1};  // keyed here: red, filled
constexpr float ANIMATED_MARK_COLOR[4] = {0.82f, 0.82f, 0.82f,
                                          1};  // keyed elsewhere: grey, outlined
constexpr float CHANGED_MARK_COLOR[4] = {1.0f, 0.68f, 0.1f, 1};  // changed, not keyed: amber

// A selected row's highlight: the title colour taken halfway to white.
constexpr float HIGHLIGHT_TOWARD_WHITE = 0.5f;
constexpr float HIGHLIGHT_ALPHA = 0.22f;
constexpr double HIGHLIGHT_ABOVE_ROW = 15;
constexpr double HIGHLIGHT_HEIGHT = 18;

void setRgbColor(const DrawAccess *access, const float rgb[3], float alpha) {
  const float rgba[4] = {rgb[0], rgb[1], rgb[2], alpha};
  setColor(access, rgba);
}

// ---- Layout --------------------------------------------------------------------

// Without the viewport service (a later activation that failed to find it)
// the size of the last draw stays.
void storeViewportSize(SliderBank &bank, int view) {
  if (!host.viewports) return;
  // The position of the viewport is fetched only because rect delivers it along with the size; it
  // is then dropped.
  int left = 0, top = 0, width = 0, height = 0;
  host.viewports->rect(view, &left, &top, &width, &height);
  bank.viewWidth = width;
  bank.viewHeight = height;
}

// Keeps the panel's top-left corner, the move icon, inside the viewport.
void clampOrigin(SliderBank &bank) {
  // The lower limits are applied first, so in a viewport smaller than the icon the upper limits
  // win and the origin becomes negative.
  if (bank.x < 0) bank.x = 0;
  if (bank.y < 0) bank.y = 0;
  if (bank.x + TITLE_ICON_SIZE > bank.viewWidth) bank.x = bank.viewWidth - TITLE_ICON_SIZE;
  if (bank.y + TITLE_ICON_SIZE > bank.viewHeight) bank.y = bank.viewHeight - TITLE_ICON_SIZE;
}

double panelHeight(const SliderBank &bank) {
  if (bank.collapsed) return TITLE_ICON_SIZE;
  return ROW_SPACING * shownRowCount(bank) + FIRST_ROW_Y + toolRowHeight(bank);
}

// The slider rows drawn: [first, end).
struct ShownRows {
  int first, end;
};

ShownRows shownRows(const SliderBank &bank) {
  const int first = firstShownRow(bank);
  return {first, first + shownRowCount(bank)};
}

// ---- Slider rows ---------------------------------------------------------------

void formatValue(const SliderEntry &entry, char (&text)[VALUE_TEXT_SIZE]) {
  // Degrees take precedence when both flags are set. The stored value is scaled only for display
  // and is not changed.
  if (entry.flags & ENTRY_DEGREES) {
    // %c turns the int into one unsigned char, so the degree sign is written as a single Latin-1
    // byte, not as a UTF-8 sequence.
    std::snprintf(text, sizeof text, "%.2f%c", entry.value * DEGREES_PER_RADIAN, DEGREE_SIGN);
  } else if (entry.flags & ENTRY_PERCENT) {
    std::snprintf(text, sizeof text, "%.2f%c", entry.value * PERCENT_PER_FRACTION, '%');
  } else {
    std::snprintf(text, sizeof text, "%.3f", entry.value);
  }
}

// The slider's value text, formatted again only when the value (bit for
// bit) or its display unit differs from what the kept text shows.
const char *valueText(const SliderEntry &entry, ValueText &kept) {
  const uint32_t unit = entry.flags & UNIT_FLAGS;
  if (kept.formatted && kept.unit == unit &&
      std::memcmp(&kept.value, &entry.value, sizeof entry.value) == 0)
    return kept.text;
  formatValue(entry, kept.text);
  kept.value = entry.value;
  kept.unit = unit;
  kept.formatted = 1;
  return kept.text;
}

void drawSliderTexts(SliderBank &bank, const DrawAccess *access) {
  const ShownRows rows = shownRows(bank);
  for (int i = rows.first; i < rows.end; ++i) {
    const SliderEntry &entry = bank.entries[i];
    double textY = saturateToInt32(bank.y + FIRST_ROW_Y + toolRowHeight(bank) +
                                   ROW_SPACING * (i - rows.first));
    setRgbColor(access, entry.color, 1);
    drawText(access, saturateToInt32(bank.x + TEXT_MARGIN), textY, DEPTH_ROW_TEXT, entry.label,
             JUSTIFY_LEFT);
    if (!entry.channel) continue;
    drawText(access, bank.x + bank.width - TEXT_MARGIN, textY, DEPTH_ROW_TEXT,
             valueText(entry, bank.valueTexts[i]), JUSTIFY_RIGHT);
  }
}

void drawSliderControls(const SliderBank &bank, const DrawAccess *access, int i) {
  const SliderEntry &entry = bank.entries[i];
  double rowY = saturateToInt32(bank.y) + rowLineBelowTop(bank, i);
  double trackY = rowY - TRACK_ABOVE_ROW;
  double buttonY = rowY - BUTTON_ABOVE_ROW;

  setRgbColor(access, entry.color, 1);
  access->setPattern(access->dispData, PATTERN_LONG_DOT);
  const double trackStart[3] = {bank.trackX, trackY, DEPTH_CONTROLS};
  const double trackStop[3] = {trackEnd(bank), trackY, DEPTH_CONTROLS};
  access->line(access->dispData, trackStart, trackStop, CSYS_VIEWPORT);

  if (entry.rangeMax - entry.rangeMin > 0) {
    const double knob[3] = {knobCentreX(bank, entry) - KNOB_HALF_WIDTH, buttonY, DEPTH_CONTROLS};
    drawIcon8x16(access, knob, ICON_KNOB, 0);
  }

  setColor(access, WHITE);
  const double prevKey[3] = {trackEnd(bank) + PREV_KEY_AFTER_TRACK, buttonY, DEPTH_CONTROLS};
  drawIcon14(access, prevKey, ICON_COLLAPSED, 1);
  const double nextKey[3] = {trackEnd(bank) + NEXT_KEY_AFTER_TRACK, buttonY, DEPTH_CONTROLS};
  drawIcon14(access, nextKey, ICON_COLLAPSED, 0);
}

// A filled mark for a key at evalTime, an outlined one for keys elsewhere,
// an amber outline for a posed value not keyed, none for a channel without keys.
void drawKeyMark(const SliderBank &bank, const DrawAccess *access, int i) {
  KeyState state = keyStateAt(bank.entries[i], bank.evalTime, isPreviewed(bank, i));
  if (state == KeyState::Static) return;
  double left = saturateToInt32(bank.x) + MARK_LEFT;
  double top = saturateToInt32(bank.y) + rowLineBelowTop(bank, i) - MARK_ABOVE_ROW;
  if (state == KeyState::Keyed) {
    setColor(access, KEYED_MARK_COLOR);
    drawRect(access, left, top, MARK_SIZE, MARK_SIZE, DEPTH_CONTROLS);
    return;
  }
  constexpr double inner = MARK_SIZE - 2 * MARK_OUTLINE;
  constexpr double far = MARK_SIZE - MARK_OUTLINE;
  setColor(access, state == KeyState::Changed ? CHANGED_MARK_COLOR : ANIMATED_MARK_COLOR);
  drawRect(access, left, top, MARK_SIZE, MARK_OUTLINE, DEPTH_CONTROLS);
  drawRect(access, left, top + far, MARK_SIZE, MARK_OUTLINE, DEPTH_CONTROLS);
  drawRect(access, left, top + MARK_OUTLINE, MARK_OUTLINE, inner, DEPTH_CONTROLS);
  drawRect(access, left + far, top + MARK_OUTLINE, MARK_OUTLINE, inner, DEPTH_CONTROLS);
}

void drawKeyMarks(const SliderBank &bank, const DrawAccess *access) {
  textureOff(access);
  const ShownRows rows = shownRows(bank);
  for (int i = rows.first; i < rows.end; ++i) drawKeyMark(bank, access, i);
}

void drawScrollStrip(const SliderBank &bank, const DrawAccess *access) {
  const ScrollStrip strip = scrollStrip(bank);
  const double left = saturateToInt32(bank.x) + bank.width - STRIP_FROM_RIGHT;
  const double top = saturateToInt32(bank.y);
  textureOff(access);
  setColor(access, STRIP_TRACK_COLOR);
  drawRect(access, left, top + strip.trackTop, STRIP_WIDTH, strip.trackHeight, DEPTH_CONTROLS);
  setColor(access, STRIP_THUMB_COLOR);
  drawRect(access, left, top + strip.thumbTop, STRIP_WIDTH, strip.thumbHeight, DEPTH_CONTROLS);
}

// Behind each selected row, from the panel's left edge to its right.
void drawSelectionHighlight(const SliderBank &bank, const DrawAccess *access) {
  float shade[4] = {0, 0, 0, HIGHLIGHT_ALPHA};
  for (int c = 0; c < 3; ++c)
    shade[c] = bank.titleColor[c] + (1 - bank.titleColor[c]) * HIGHLIGHT_TOWARD_WHITE;
  textureOff(access);
  setColor(access, shade);
  for (int i = 0; i < bank.count; ++i) {
    if (!isSelected(bank, i)) continue;
    double top = saturateToInt32(bank.y) + rowLineBelowTop(bank, i) - HIGHLIGHT_ABOVE_ROW;
    drawRect(access, bank.x, top, bank.width, HIGHLIGHT_HEIGHT, DEPTH_HIGHLIGHT);
  }
}

// ---- Title strip -----------------------------------------------------------------

void drawTitleIcons(const SliderBank &bank, const DrawAccess *access) {
  double left = saturateToInt32(bank.x);
  double top = saturateToInt32(bank.y);
  int collapseIcon = bank.collapsed == 1 ? ICON_COLLAPSED : ICON_EXPANDED;
  setColor(access, WHITE);
  const double move[3] = {left, top, DEPTH_CONTROLS};
  drawIcon16(access, move, ICON_MOVE, 1);
  const double graph[3] = {left + bank.width - GRAPH_ICON_FROM_RIGHT, top, DEPTH_CONTROLS};
  drawIcon16(access, graph, ICON_GRAPH, 0);
  const double collapse[3] = {left + bank.width - COLLAPSE_ICON_FROM_RIGHT, top, DEPTH_CONTROLS};
  drawIcon16(access, collapse, collapseIcon, 0);
  const double resize[3] = {left + bank.width - RESIZE_ICON_FROM_RIGHT, top, DEPTH_CONTROLS};
  drawIcon16(access, resize, ICON_RESIZE, 0);
  if (!(bank.flags & BANK_POSE_KEY)) return;
  const double pose[3] = {left + bank.width - POSE_KEY_ICON_FROM_RIGHT, top, DEPTH_CONTROLS};
  drawImage16(access, pose, PoseKeyIcon);
}

// The title as drawn: the bank's, or, with the pose-key icon shown, cut into
// title so that its centred text ends where that icon begins. The widest
// fitting length is found by halving, a few width measurements per draw;
// without text widths (no panel services) nothing is cut.
const char *fitTitle(const SliderBank &bank, char (&title)[TITLE_SIZE]) {
  // The result points either to the bank's own name or into the caller's buffer, so both must
  // outlive its use.
  if (!(bank.flags & BANK_POSE_KEY)) return bank.name;
  std::memcpy(title, bank.name, TITLE_SIZE);
  title[TITLE_SIZE - 1] = '\0';
  // Centred text grows equally to both sides, so the room is twice the distance from its centre to
  // the icon. With the icon 80 pixels right of the centre, 160 pixels are available.
  const double room = 2 * (bank.width - POSE_KEY_ICON_FROM_RIGHT - TITLE_TEXT_X);
  if (textWidth(title) <= room) return title;
  int fits = 0, tooLong = static_cast<int>(std::strlen(title));
  while (tooLong - fits > 1) {
    // The length fits is the longest known to fit, or 0, and tooLong is known to be too wide. For
    // 10 characters of which 6 fit, the middles are 5, 7 and 6, and the loop ends with 6 and 7.
    int middle = (fits + tooLong) / 2;
    char kept = title[middle];
    // The terminator shortens the title just for the measurement. The character is put back
    // afterwards because a later round may test a longer piece.
    title[middle] = '\0';
    bool fitsHere = textWidth(title) <= room;
    title[middle] = kept;
    (fitsHere ? fits : tooLong) = middle;
  }
  // When not even one character fits, this leaves an empty title.
  title[fits] = '\0';
  return title;
}

void drawPanelFace(const SliderBank &bank, const DrawAccess *access) {
  textureOff(access);
  setRgbColor(access, bank.titleColor, TITLE_STRIP_ALPHA);
  drawRect(access, bank.x, bank.y, bank.width, TITLE_ICON_SIZE, DEPTH_TITLE_STRIP);
  setColor(access, BACKGROUND_COLOR);
  drawRect(access, bank.x, bank.y, bank.width, bank.height, DEPTH_BACKGROUND);
  setRgbColor(access, bank.titleColor, 1);
  char shortened[TITLE_SIZE];
  drawText(access, bank.x + TITLE_TEXT_X, bank.y + TITLE_TEXT_Y, DEPTH_TITLE_TEXT,
           fitTitle(bank, shortened), JUSTIFY_CENTER);
}

}  // namespace

void draw(void *instance, DrawAccess *access) {
  auto *bank = static_cast<SliderBank *>(instance);
  storeViewportSize(*bank, access->view);
  clampOrigin(*bank);
  keepScrollInRange(bank);
  bank->rowsShown = shownRowCount(*bank);
  bank->height = panelHeight(*bank);
  updateTrack(bank);
  if (bank->collapsed == 0) drawSliderTexts(*bank, access);
  drawTitleIcons(*bank, access);
  drawPanelFace(*bank, access);
  if (bank->collapsed == 1) return;
  if (hasSelection(*bank)) drawSelectionHighlight(*bank, access);
  textureOff(access);
  const ShownRows rows = shownRows(*bank);
  for (int i = rows.first; i < rows.end; ++i) drawSliderControls(*bank, access, i);
  if (bank->flags & BANK_KEY_MARKS) drawKeyMarks(*bank, access);
  if (showsToolRow(*bank)) drawToolRow(*bank, access);
  if (showsScrollStrip(*bank)) drawScrollStrip(*bank, access);
}

// Returns the same string literal for every instance and event, so the caller must neither change
// nor free it.
const char *help(void *, const ToolEvent *) { return "GizmoTests"; }

}  // namespace sliders
