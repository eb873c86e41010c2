#include "overlay/interact.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "bank/bank.h"
#include "bank/clipboard.h"
#include "bank/keying.h"
#include "bank/keywalk.h"
#include "bank/selection.h"
#include "bank/tween.h"
#include "host/services.h"
#include "overlay/handles.h"
#include "overlay/layout.h"
#include "overlay/multidrag.h"
#include "overlay/rows.h"
#include "util/text.h"

namespace sliders {

namespace {

constexpr double FALLBACK_FPS = 30;
constexpr double SLIDER_HANDLE_DEPTH = 0.03;
constexpr double PANEL_HANDLE_DEPTH = 0;
// The key-button handles, past the track's end on the row line.
constexpr double PREV_KEY_HANDLE_AFTER_TRACK = 14;
constexpr double NEXT_KEY_HANDLE_AFTER_TRACK = 29;
constexpr int COMMAND_SIZE = 64;

SliderBank *asBank(void *instance) { return static_cast<SliderBank *>(instance); }

// The title icon left of which the grab area of the title strip ends: the
// pose key's when the bank offers that handle, else the graph editor's.
double grabAreaEndFromRight(const SliderBank *bank) {
  const bool poseKey = handleIndex(*bank, {HANDLE_BLOCK_POSE_KEY, -1, HANDLE_POSE_KEY}) >= 0;
  return poseKey ? POSE_KEY_ICON_FROM_RIGHT : GRAPH_ICON_FROM_RIGHT;
}

// ---- Handle positions ---------------------------------------------------------

struct WindowPoint {
  double x, y, depth;
};

// y of slider s's row line; unlike drawing, y is not truncated here. Rows
// scrolled out above the panel lie where the layout stacks them.
double rowLine(const SliderBank *bank, int s) {
  const int shownIndex = s - firstShownRow(*bank);
  if (shownIndex < 0) return bank->y + rowLineBelowTop(*bank, s);
  return bank->y + FIRST_ROW_Y + toolRowHeight(*bank) + ROW_SPACING * shownIndex;
}

// The knob's left edge on the track, held between the track's ends; an
// empty or inverted range puts the whole point at (0, 0, 0) before the hold.
WindowPoint knobPoint(const SliderBank *bank, int s) {
  const SliderEntry &entry = bank->entries[s];
  WindowPoint point{0, 0, 0};
  if (entry.rangeMax - entry.rangeMin > 0)
    point = {knobCentreX(*bank, entry) - KNOB_HALF_WIDTH, rowLine(bank, s), SLIDER_HANDLE_DEPTH};
  if (point.x < bank->trackX) point.x = bank->trackX;
  if (point.x > trackEnd(*bank)) point.x = trackEnd(*bank);
  return point;
}

WindowPoint sliderHandlePoint(const SliderBank *bank, int s, int part) {
  double end = trackEnd(*bank);
  switch (part) {
    case HANDLE_KNOB: return knobPoint(bank, s);
    case HANDLE_PREV_KEY:
      return {end + PREV_KEY_HANDLE_AFTER_TRACK, rowLine(bank, s), SLIDER_HANDLE_DEPTH};
    default: return {end + NEXT_KEY_HANDLE_AFTER_TRACK, rowLine(bank, s), SLIDER_HANDLE_DEPTH};
  }
}

// The centre of the title icon whose left edge is left pixels right of the panel origin.
WindowPoint titleIconCentre(const SliderBank *bank, double left) {
  constexpr double half = TITLE_ICON_SIZE / 2;
  return {bank->x + left + half, bank->y + half, PANEL_HANDLE_DEPTH};
}

WindowPoint panelHandlePoint(const SliderBank *bank, int part) {
  switch (part) {
    case HANDLE_RESIZE: return titleIconCentre(bank, bank->width - RESIZE_ICON_FROM_RIGHT);
    case HANDLE_MOVE: return titleIconCentre(bank, 0);
    case HANDLE_COLLAPSE: return titleIconCentre(bank, bank->width - COLLAPSE_ICON_FROM_RIGHT);
    default: return titleIconCentre(bank, bank->width - GRAPH_ICON_FROM_RIGHT);
  }
}

// The buttons' centres and the tween knob's centre, on the tool row's track line.
WindowPoint toolHandlePoint(const SliderBank *bank, int part) {
  constexpr double half = TITLE_ICON_SIZE / 2;
  const double y = bank->y + toolRowLine() - TOOL_ICON_ABOVE_LINE + half;
  switch (part) {
    case HANDLE_COPY_POSE: return {bank->x + COPY_ICON_LEFT + half, y, SLIDER_HANDLE_DEPTH};
    case HANDLE_PASTE_POSE: return {bank->x + PASTE_ICON_LEFT + half, y, SLIDER_HANDLE_DEPTH};
    default: return {tweenKnobCentre(*bank, bank->x), y, SLIDER_HANDLE_DEPTH};
  }
}

// The scroll thumb's centre.
WindowPoint scrollHandlePoint(const SliderBank *bank) {
  const ScrollStrip strip = scrollStrip(*bank);
  return {bank->x + bank->width - STRIP_FROM_RIGHT + STRIP_WIDTH / 2,
          bank->y + strip.thumbTop + strip.thumbHeight / 2, SLIDER_HANDLE_DEPTH};
}

// The mirror buttons' centres, on the tool row beside its other buttons.
WindowPoint mirrorHandlePoint(const SliderBank *bank, int part) {
  constexpr double half = TITLE_ICON_SIZE / 2;
  const double y = bank->y + toolRowLine() - TOOL_ICON_ABOVE_LINE + half;
  const double fromRight = part == HANDLE_MIRROR_LEFT_ONTO_RIGHT
                               ? MIRROR_LEFT_ONTO_RIGHT_FROM_RIGHT
                               : MIRROR_RIGHT_ONTO_LEFT_FROM_RIGHT;
  return {bank->x + bank->width - fromRight + half, y, SLIDER_HANDLE_DEPTH};
}

WindowPoint handlePoint(const SliderBank *bank, const HandleInfo &info) {
  switch (info.block) {
    case HANDLE_BLOCK_SLIDERS: return sliderHandlePoint(bank, info.slider, info.part);
    case HANDLE_BLOCK_PANEL: return panelHandlePoint(bank, info.part);
    case HANDLE_BLOCK_POSE_KEY:
      return titleIconCentre(bank, bank->width - POSE_KEY_ICON_FROM_RIGHT);
    case HANDLE_BLOCK_SCROLL: return scrollHandlePoint(bank);
    case HANDLE_BLOCK_LABELS:
      return {labelHandleX(*bank), rowLine(bank, info.slider) - LABEL_HANDLE_ABOVE_LINE,
              SLIDER_HANDLE_DEPTH};
    case HANDLE_BLOCK_MIRROR: return mirrorHandlePoint(bank, info.part);
    default: return toolHandlePoint(bank, info.part);
  }
}

// ---- Panel drags ----------------------------------------------------------------

void latchPanelOrigin(SliderBank *bank) {
  bank->moveLatched = 1;
  bank->moveOriginX = bank->x;
  bank->moveOriginY = bank->y;
}

// Moves the origin by the drag distance. Past the right or bottom edge it
// is set to the edge itself; the next draw pulls it back into the viewport.
void dragPanel(SliderBank *bank, const ToolEvent *event) {
  bank->x = bank->moveOriginX + event->dx;
  bank->y = bank->moveOriginY + event->dy;
  if (bank->x + TITLE_ICON_SIZE > bank->viewWidth) bank->x = bank->viewWidth;
  if (bank->y + TITLE_ICON_SIZE > bank->viewHeight) bank->y = bank->viewHeight;
}

void resizePanel(SliderBank *bank, const ToolEvent *event) {
  if (event->dx == 0) return;
  bank->width = bank->resizeStartWidth + event->dx;
  if (bank->width < bank->minWidth) bank->width = bank->minWidth;
}

// Toggles once per press, however many drag steps the press produces.
void toggleCollapse(SliderBank *bank) {
  if (bank->flags & BANK_COLLAPSE_LATCH) return;
  bank->flags |= BANK_COLLAPSE_LATCH;
  bank->collapsed = bank->collapsed == 1 ? 0 : 1;
}

// The first slider's envelope opens the graph editor; the others join it.
void openGraphEditor(SliderBank *bank) {
  if (bank->count < 1) return;
  EnvelopeId first = entryEnvelope(bank->entries[0]);
  if (first) host.envelopes->edit(nullptr, first, 0, bank);
  for (int j = 1; j < bank->count; ++j) {
    EnvelopeId envelope = entryEnvelope(bank->entries[j]);
    if (envelope) addToGraphEditor(envelope, 1);
  }
}

void adjustPanelHandle(SliderBank *bank, const ToolEvent *event, int part) {
  switch (part) {
    case HANDLE_RESIZE: resizePanel(bank, event); break;
    case HANDLE_MOVE: dragPanel(bank, event); break;
    case HANDLE_COLLAPSE: toggleCollapse(bank); break;
    case HANDLE_GRAPH: openGraphEditor(bank); break;
    default: break;
  }
}

// ---- Tool row -------------------------------------------------------------------

// The buttons act at every step of the press, which repeats the same
// result; the tween keys at each step from the spans found at the first.
void adjustToolHandle(SliderBank *bank, const ToolEvent *event, int part) {
  switch (part) {
    case HANDLE_COPY_POSE: copyPose(bank); break;
    case HANDLE_PASTE_POSE: pastePose(bank); break;
    case HANDLE_TWEEN:
      if (!bank->tweenActive) beginTween(bank);
      stepTween(bank, tweenFraction(*bank, event->dx, tweenTrackLength(*bank)));
      break;
    default: break;
  }
}

// ---- Slider drags ---------------------------------------------------------------

// The knob follows the horizontal travel since the press, trackLength
// pixels for the whole range. The first step of a drag fixes its base value;
// that step's distance enters the base divided by trackLength once more.
// A value that is not finite (beyond the largest double, unclamped) is not
// keyed: the channel and the knob keep what they had.
void dragKnob(SliderBank *bank, SliderEntry &entry, EnvelopeId envelope, int dx) {
  double ratio = valuePerPixel(*bank, entry);
  if (!bank->moveLatched) {
    bank->valueDragOffset = entry.value + dx * ratio / bank->trackLength;
    bank->moveLatched = 1;
  }
  double value = keyableValue(*bank, entry, bank->valueDragOffset + dx * ratio);
  if (!std::isfinite(value)) return;
  keyDraggedEntry(bank, entry, envelope, value);
}

void stepToPreviousKey(const SliderBank *bank, EnvelopeId envelope) {
  double t = prevKeyTime(envelope, bank->evalTime);
  if (t < bank->evalTime) goToTime(t);
}

void stepToNextKey(const SliderBank *bank, EnvelopeId envelope) {
  double t = nextKeyTime(envelope, bank->evalTime);
  if (t > bank->evalTime) goToTime(t);
}

// A slider without a channel or envelope ignores its handles, selection included.
void adjustSliderHandle(SliderBank *bank, const ToolEvent *event, int s, int part) {
  SliderEntry &entry = bank->entries[s];
  EnvelopeId envelope = entryEnvelope(entry);
  if (!envelope) return;
  if (!(entry.flags & ENTRY_CAPTURED)) {
    entry.value = host.envelopes->evaluate(envelope, bank->evalTime);
    entry.flags |= ENTRY_CAPTURED;
  }
  bank->selected = s;
  scrollIntoView(bank, s);
  bank->dirty = 1;
  switch (part) {
    case HANDLE_KNOB:
      if (dragsSeveral(*bank, s)) {
        dragSeveral(bank, s, event->dx);
      } else {
        dragKnob(bank, entry, envelope, event->dx);
      }
      break;
    case HANDLE_PREV_KEY: stepToPreviousKey(bank, envelope); break;
    default: stepToNextKey(bank, envelope); break;
  }
}

// ---- Key times and commands ----------------------------------------------------

int runCommand(const char *text) {
  const CommandFuncs *commands = lookupCommands();
  if (!commands || !commands->run) return 0;
  return commands->run(text);
}

double framesPerSecond() {
  const SceneInfo *scene = lookupSceneInfo();
  return scene ? scene->framesPerSecond : FALLBACK_FPS;
}

// The identifier the host knows the envelope by: its low 32 bits, signed.
int32_t envelopeNumber(EnvelopeId envelope) {
  auto bits = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(envelope));
  return static_cast<int32_t>(bits);
}

}  // namespace

// ---- Table entries --------------------------------------------------------------

// The bank belongs to the master handler, which releases it.
void done(void *) {}

int dirty(void *instance) { return asBank(instance)->dirty; }

int count(void *instance, const ToolEvent *) { return handleCount(*asBank(instance)); }

// Later handles report higher numbers: the panel handles above the sliders',
// the tool row's the highest.
int handle(void *instance, const ToolEvent *event, int i, double pos[3]) {
  const SliderBank *bank = asBank(instance);
  HandleInfo info{};
  if (!describeHandle(*bank, i, &info) || !host.viewports) return -1;
  WindowPoint point = handlePoint(bank, info);
  const double window[3] = {point.x, point.y, point.depth};
  host.viewports->unproject(event->view, window, pos);
  return i + 1;
}

// A new grab starts a new tween drag, even where the last one was never
// released, so that its neighbours are found afresh.
int start(void *instance, const ToolEvent *) {
  SliderBank *bank = asBank(instance);
  bank->moveLatched = 0;
  if (bank->tweenActive) endTween(bank);
  return 0;
}

// Claims a press in the title strip between the move icon and the
// graph-editor icon, or the pose-key icon when that is shown (borders
// excluded); the drag then goes to move. A claimed press counts as a click
// on the title until it moves the bank.
int down(void *instance, const ToolEvent *event) {
  SliderBank *bank = asBank(instance);
  bank->titlePress = 0;
  bank->flags &= ~BANK_COLLAPSE_LATCH;
  bank->moveLatched = 0;
  bank->dirty = 1;
  if (!host.viewports) return 0;
  double window[3] = {0, 0, 0};
  host.viewports->project(event->view, event->pos, window);
  double px = window[0], py = window[1];
  bool inGrabArea =
      bank->x + TITLE_ICON_SIZE < px && px < bank->x + bank->width - grabAreaEndFromRight(bank);
  bool inTitleStrip = bank->y < py && py < bank->y + TITLE_ICON_SIZE;
  bank->titlePress = inGrabArea && inTitleStrip;
  return bank->titlePress;
}

void move(void *instance, const ToolEvent *event) {
  SliderBank *bank = asBank(instance);
  if (!bank->moveLatched) latchPanelOrigin(bank);
  if (event->dx != 0 || event->dy != 0) bank->titlePress = 0;
  dragPanel(bank, event);
}

// Ends a tween drag too: its knob goes back to the centre. The collapse
// latch belongs to the press alone, so it is never stored with the bank.
// A click on the title that did not move the bank clears the selection.
void up(void *instance, const ToolEvent *) {
  SliderBank *bank = asBank(instance);
  bank->moveLatched = 0;
  bank->flags &= ~BANK_COLLAPSE_LATCH;
  if (bank->tweenActive) endTween(bank);
  if (bank->titlePress && (bank->flags & BANK_MULTI_SELECT)) bank->selection = 0;
  bank->titlePress = 0;
}

// Every handle but a slider's captures the panel's start state at the
// press's first step. A handle on something not drawn (a collapsed
// panel's rows and tool row, rows scrolled out) does nothing.
int adjust(void *instance, const ToolEvent *event, int i) {
  SliderBank *bank = asBank(instance);
  HandleInfo info{};
  const bool known = describeHandle(*bank, i, &info);
  const bool firstStep = !bank->moveLatched;
  if (!bank->moveLatched && i >= 0 && !(known && info.block == HANDLE_BLOCK_SLIDERS)) {
    latchPanelOrigin(bank);
    bank->resizeStartWidth = bank->width;
    bank->scrollOriginRow = firstShownRow(*bank);
  }
  if (!known || !handleShown(*bank, info)) return i;
  switch (info.block) {
    case HANDLE_BLOCK_SLIDERS: adjustSliderHandle(bank, event, info.slider, info.part); break;
    case HANDLE_BLOCK_PANEL: adjustPanelHandle(bank, event, info.part); break;
    // Every step of the press keys the same values again, which changes nothing more.
    case HANDLE_BLOCK_POSE_KEY: keyPose(bank); break;
    case HANDLE_BLOCK_TOOLS: adjustToolHandle(bank, event, info.part); break;
    // Whole rows, counted from where the thumb was at the press.
    case HANDLE_BLOCK_SCROLL:
      scrollToRow(bank, rowAfterThumbDrag(*bank, bank->scrollOriginRow, event->dy));
      break;
    // A press toggles the label's slider once, however far it drags.
    case HANDLE_BLOCK_LABELS:
      if (firstStep) toggleSelected(*bank, info.slider);
      break;
    // Every step keys the same values again, from the targets the first found.
    case HANDLE_BLOCK_MIRROR:
      if (firstStep)
        beginMirror(bank, info.part == HANDLE_MIRROR_LEFT_ONTO_RIGHT ? SIDE_LEFT : SIDE_RIGHT);
      stepMirror(bank);
      break;
    default: break;
  }
  return i;
}

// ---- Commands -------------------------------------------------------------------

// The frame is rounded half up and held within int range, so huge or
// non-finite times still give a valid command.
int goToTime(double t) {
  int frame = saturateToInt32(t * framesPerSecond() + 0.5);
  char text[COMMAND_SIZE];
  std::snprintf(text, sizeof text, "%s %d", "GoToFrame", frame);
  return runCommand(text);
}

int addToGraphEditor(EnvelopeId envelope, int flag) {
  if (!envelope) return -1;
  char text[COMMAND_SIZE];
  std::snprintf(text, sizeof text, "GE_SetEnvID %d %d", static_cast<int>(envelopeNumber(envelope)),
                flag);
  return runCommand(text);
}

}  // namespace sliders
