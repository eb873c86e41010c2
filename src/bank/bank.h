// The slider bank: the master handler's instance, shared with the overlay
// and the configuration panel. One fixed-size record holds all 64 sliders,
// so making a bank is a single allocation.
#pragma once

#include <cstdint>

#include "host/api.h"

namespace sliders {

constexpr int MAX_SLIDERS = 64;
constexpr int MAX_PATH_NAMES = 24;
constexpr int LABEL_SIZE = 80;   // 79 characters and the terminating zero
constexpr int TITLE_SIZE = 256;  // 255 characters and the terminating zero

// Bank flags; bits not named here are carried along unchanged.
constexpr uint32_t BANK_AUTOKEY = 0x1;          // a knob drag without a key creates one
constexpr uint32_t BANK_UNCLAMPED = 0x2;        // dragged values may leave the range
constexpr uint32_t BANK_COLLAPSE_LATCH = 0x20;  // collapse already toggled in this press
// Animator options, off unless the user sets them in the panel.
constexpr uint32_t BANK_KEY_MARKS = 0x100;  // each slider marks its channel's keys at evalTime
constexpr uint32_t BANK_POSE_KEY = 0x200;   // the title strip offers a button that keys every slider
constexpr uint32_t BANK_POSE_TOOLS = 0x400;  // a tool row: pose copy and paste, the tween strip
// "Rows": how many slider rows the bank shows at once, a field of the flags:
// 0 all of them, 1 as many as fit the viewport, 2 .. 6 that many of
// BANK_ROW_COUNTS; the rows shown then scroll.
constexpr uint32_t BANK_ROWS_MASK = 0x7000;
constexpr int BANK_ROWS_SHIFT = 12;
constexpr uint32_t BANK_ROWS_ALL = 0;
constexpr uint32_t BANK_ROWS_FIT = 1;
constexpr int BANK_ROWS_SETTINGS = 7;  // All, Fit and the five counts
constexpr int BANK_ROW_COUNTS[BANK_ROWS_SETTINGS] = {0, 0, 8, 12, 16, 24, 32};
// The first slider row shown while the rows scroll, a field of the flags.
constexpr uint32_t BANK_FIRST_ROW_MASK = 0x3F000000;
constexpr int BANK_FIRST_ROW_SHIFT = 24;
constexpr uint32_t BANK_MULTI_SELECT = 0x800;   // labels select sliders that move and key together
constexpr uint32_t BANK_SYMMETRY = 0x10000;     // a knob drag keys the left/right partner too
constexpr uint32_t BANK_PREVIEW = 0x20000;      // BANK_AUTOKEY clear: a drag with no key only poses
constexpr uint32_t BANK_KEY_CHANGED = 0x40000;  // explicit keying skips values the channel has

// Slider flags.
constexpr uint32_t ENTRY_CAPTURED = 0x2;       // value read from the envelope at the first drag
constexpr uint32_t ENTRY_DEGREES = 0x4;        // angle channel: shown in degrees
constexpr uint32_t ENTRY_PERCENT = 0x8;        // percentage channel: shown in percent
constexpr uint32_t ENTRY_CUSTOM_LABEL = 0x10;  // label typed by the user

// value sits beside channel: every time event reads the one and writes the
// other for each slider, and so touches one cache line per slider, not two.
// Display units: angle channels store radians and show degrees; percentage
// channels store fractions and show percent.
constexpr double DEGREES_PER_RADIAN = 57.29577951308232;
constexpr double RADIANS_PER_DEGREE = 0.017453292519943295;
constexpr double PERCENT_PER_FRACTION = 100.0;
constexpr double FRACTION_PER_PERCENT = 0.01;

// value sits beside channel: every time event reads the one and writes the
// other for each slider, and one cache line then serves both.
struct SliderEntry {
  ChannelId channel;  // none while unbound
  double value;       // in the channel's own unit
  ItemId item;        // owner of the channel; kept while unbound
  int32_t pathCount;
  char *path[MAX_PATH_NAMES + 1];  // owned names, outermost group first, then an empty slot
  double rangeMin, rangeMax;       // in the channel's own unit
  float color[4];                  // red, green, blue, alpha (always 1)
  uint32_t flags;
  char label[LABEL_SIZE];
};

// A slider's neighbouring keys as a tween drag found them at its start:
// the envelope keyed, its values at the last key before and the first key
// after evalTime, the bounds its keys are held in; between is 0 when
// either key is missing.
// With BANK_KEY_CHANGED a step keys only where keyed is set (a key at
// evalTime, found at the start or written by an earlier step) or where
// its value differs from channel, the channel's value at evalTime then.
struct TweenSpan {
  EnvelopeId envelope;
  double prev, next;
  double low, high;
  int32_t between;
};

// What a tween step with "Key: Changed" compares with: whether the channel
// has a key at the drag's time, and its value there. Apart from the spans,
// so that the usual step reads no more than it writes.
struct TweenChannel {
  int32_t keyed;
  double value;
};

// "%.3f" of the largest double needs 315 characters; nothing is ever cut.
constexpr int VALUE_TEXT_SIZE = 320;

// A slider's value as the overlay last drew it, kept so that a draw formats
// only values whose number or display unit changed.
struct ValueText {
  double value;       // the value shown, compared bit for bit
  uint32_t unit;      // the ENTRY_DEGREES and ENTRY_PERCENT bits it was formatted with
  int32_t formatted;  // 0 until the first format
  char text[VALUE_TEXT_SIZE];
};

// A slider's left/right partner (bank/pairs.h): partner is the partner's
// index plus one, 0 for none; side says which side the slider is on.
enum MirrorSide : uint8_t { SIDE_NONE, SIDE_LEFT, SIDE_RIGHT };
struct MirrorLink {
  int8_t partner;
  uint8_t side;
};

// A slider's part in a drag of the selection, fixed at the drag's first
// step: the envelope keyed, the base value, the value per pixel and the
// bounds the value is held in.
// A partner that Symmetry moves along has a leader: the span of the slider
// it mirrors (-1 for a slider the drag moves itself). A mirror button's
// press keeps a span per target slider, with its partner as leader and the
// sign its partner's value takes.
struct DragSpan {
  EnvelopeId envelope;
  double base, ratio;
  double low, high;
  int32_t slider;
  int32_t leader;
  double sign;
};

struct SliderBank {
  // Controls of the open configuration panel; meaningful only while it is open.
  PanelControl *channelControl;
  PanelControl *selectedList;
  PanelControl *rangeMinControl;
  PanelControl *rangeMaxControl;
  PanelControl *sliderColorControl;
  PanelControl *labelControl;
  PanelControl *presetControl;
  PanelControl *titleControl;
  PanelControl *titleColorControl;
  PanelControl *valueControl;

  SliderEntry entries[MAX_SLIDERS];  // the first count are the sliders, the rest empty
  double evalTime;                   // time of the last time event; drags key here
  double width, height;
  double resizeStartWidth;
  int32_t selected;
  uint32_t flags;
  int32_t count;
  int32_t dirty;
  int16_t labelWidth;  // widest label in pixels
  double x, y;         // top-left corner of the overlay panel, viewport pixels
  float titleColor[3];
  double moveOriginX, moveOriginY;
  char name[TITLE_SIZE];
  int32_t collapsed;
  int32_t moveLatched;
  int32_t minWidth;
  double valueDragOffset;
  double trackX, trackLength;
  double viewWidth, viewHeight;
  char description[TITLE_SIZE];
  // The tween drag under way: its fraction, and each slider's span from the drag's start.
  int32_t tweenActive;
  double tweenFraction;
  TweenSpan tweenSpans[MAX_SLIDERS];
  TweenChannel tweenChannels[MAX_SLIDERS];
  ValueText valueTexts[MAX_SLIDERS];  // slot i for slider i; checked against it at every draw
  int32_t rowsShown;                  // slider rows the last draw showed
  int32_t scrollOriginRow;  // first row shown when the current press took the scroll thumb
  // Left/right partners, found when sliders bind, load or are renamed; never in a draw or a drag.
  MirrorLink mirror[MAX_SLIDERS];
  int32_t pairCount;
  // Session state, never stored: bit i of selection is slider i selected
  // (Multi-Select); bit i of previewed is slider i showing a value its
  // channel has not got (Auto Key "Preview").
  uint64_t selection;
  uint64_t previewed;
  int32_t titlePress;  // the press under way is on the title strip and has not moved the bank
  // The drag under way of the selection (or of one slider with its
  // partner): a span for each slider it keys, from its first step.
  int32_t dragCount;
  DragSpan dragSpans[MAX_SLIDERS];
};

// Master-handler instance operations.
void *createBank(void *priv, void *context, const char **error);
void destroyBank(void *bank);
const char *copyBank(void *destination, void *source);
const char *describeBank(void *bank);
void changeItemIds(void *bank, const ItemId *pairs);

// Derived geometry and label width.
void updateTrack(SliderBank *bank);
void fitLabelWidth(SliderBank *bank, const char *label);
void measureLabelWidths(SliderBank *bank);

}  // namespace sliders
