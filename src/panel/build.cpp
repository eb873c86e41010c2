#include "panel/build.h"

#include "bank/binding.h"
#include "host/services.h"
#include "panel/actions.h"
#include "panel/allsliders.h"
#include "panel/options.h"
#include "panel/values.h"

namespace sliders {

namespace {

constexpr const char *PANEL_TITLE = "Sliders";
constexpr const char *PANEL_FAILED = "Yow!";
constexpr int SLIDER_CONTROLS = 13;  // the bank's and its sliders' controls, before the options
// The first six options come before "Value" and the setup buttons, the
// later ones after them, so that every control keeps the number it had
// before they were added.
constexpr int OPTIONS_BEFORE_VALUE = 6;
constexpr int VALUE_CONTROL = SLIDER_CONTROLS + OPTIONS_BEFORE_VALUE + 1;  // placed with the range
constexpr int APPLY_RANGE_CONTROL = VALUE_CONTROL + 1;   // right of "Range Max"
constexpr int SHORT_LABELS_CONTROL = VALUE_CONTROL + 2;  // right of the slider colour
constexpr int CONTROLS_BEFORE_LATER_OPTIONS = SHORT_LABELS_CONTROL;
constexpr int CONTROL_COUNT = SLIDER_CONTROLS + OPTION_COUNT + 3;
constexpr int BUTTON_AFTER_FIELD = 12;
// The later options stand in a second column beside the first ones, so
// that the panel grows no taller.
constexpr int SECOND_OPTION_COLUMN = 290;
constexpr int VALUE_AFTER_RANGE = 12;  // gap between "Range Min" and the "Value" label
constexpr int TITLE_BUFFER_LENGTH = 255;
constexpr int FIELD_CHARACTERS = 45;
constexpr int TREE_WIDTH = 256;
constexpr int TREE_HEIGHT = 190;
constexpr int LIST_WIDTH = 252;
constexpr int LIST_ROWS = 11;

// The preset colours as the pop-down shows them: a style byte, the swatch
// colour 16777216 + 65536 R + 256 B + G, and the name.
const char *presetItems[PRESET_COUNT + 1] = {
    "\x03(i:140,16777216) Black",    "\x03(i:140,16810032) Dark Blue",
    "\x03(i:140,16777312) Dark Green", "\x03(i:140,18903136) Dark Cyan",
    "\x03(i:140,24117248) Dark Red", "\x03(i:140,24145952) Dark Magenta",
    "\x03(i:140,24117328) Brown",    "\x03(i:140,28356784) Gray",
    "\x03(i:140,18935968) Blue",     "\x03(i:140,18882784) Green",
    "\x03(i:140,23130336) Cyan",     "\x03(i:140,32514080) Red",
    "\x03(i:140,32567392) Magenta",  "\x03(i:140,32514240) Orange",
    "\x03(i:140,32567536) White",    nullptr,
};

// The panel while it is built: control n (1 .. CONTROL_COUNT, in the order made) and
// the position it was given (the tree's as the panel service reports it).
struct PanelBuild {
  const PanelFuncs *panels;
  PanelId panel;
  SliderBank *bank;
  PanelControl *controls[CONTROL_COUNT + 1];
  int givenX[CONTROL_COUNT + 1];
  int givenY[CONTROL_COUNT + 1];
};

using BankField = PanelControl *SliderBank::*;

// Makes control n with the shared description, gives it the bank and its
// event operation, and keeps it in field (when there is one).
PanelControl *addControl(PanelBuild &b, int n, const char *typeName, const char *label,
                         ControlEventFunc event, BankField field) {
  PanelControl *control = b.panels->addControl(b.panel, typeName, &controlDesc, label);
  if (!control) return nullptr;
  b.controls[n] = control;
  setInt(control, CTL_USERDATA, reinterpret_cast<intptr_t>(b.bank));
  setInt(control, CTL_EVENT, reinterpret_cast<intptr_t>(event));
  if (field) b.bank->*field = control;
  return control;
}

void place(PanelBuild &b, int n, int x, int y) {
  b.givenX[n] = x;
  b.givenY[n] = y;
  setInt(b.controls[n], CTL_X, x);
  setInt(b.controls[n], CTL_Y, y);
}

int x(const PanelBuild &b, int n) { return b.givenX[n]; }
int y(const PanelBuild &b, int n) { return b.givenY[n]; }
int w(const PanelBuild &b, int n) { return static_cast<int>(getInt(b.controls[n], CTL_W)); }
int h(const PanelBuild &b, int n) { return static_cast<int>(getInt(b.controls[n], CTL_H)); }
int lw(const PanelBuild &b, int n) { return static_cast<int>(getInt(b.controls[n], CTL_LABELWIDTH)); }

void describeString() { controlDesc.string = {DESC_STRING, FIELD_CHARACTERS}; }
void describeIVector() { controlDesc.type = DESC_IVECTOR; }
void describeFloat() { controlDesc.type = DESC_FLOAT; }
void describeArea(int width, int height) { controlDesc.area = {DESC_AREA, width, height}; }
void describeList() {
  controlDesc.list = {DESC_LIST, LIST_WIDTH, LIST_ROWS, 0, selectedListCount, listItemText};
}
void describePresets() { controlDesc.choice = {DESC_CHOICE, presetItems, CHOICE_POPDOWN}; }

// "Panel Name" and, right of it, the title colour.
bool addTitleRow(PanelBuild &b) {
  describeString();
  if (!addControl(b, 1, "EditControl", "Panel Name", onPanelNameEvent, &SliderBank::titleControl))
    return false;
  setText(b.controls[1], b.bank->name, TITLE_BUFFER_LENGTH);
  place(b, 1, 0, 0);

  describeIVector();
  if (!addControl(b, 2, "MiniRGBControl", " ", onTitleColorEvent, &SliderBank::titleColorControl))
    return false;
  showColor(b.controls[2], b.bank->titleColor);
  place(b, 2, w(b, 1) + 2, 0);
  return true;
}

// The channel tree and, where the panel puts it, "Add Channel".
bool addChannelColumn(PanelBuild &b) {
  describeArea(TREE_WIDTH, TREE_HEIGHT);
  if (!addControl(b, 3, "ChannelControl", " All Channels", onChannelControlEvent,
                  &SliderBank::channelControl))
    return false;
  place(b, 3, 0, h(b, 1) + 2);
  // The right column lines up with the tree where the panel service put it.
  b.givenX[3] = static_cast<int>(getInt(b.controls[3], CTL_X));
  b.givenY[3] = static_cast<int>(getInt(b.controls[3], CTL_Y));

  describeArea(TREE_WIDTH, 0);
  return addControl(b, 4, "ButtonControl", "Add Channel", onAddChannelButton, nullptr);
}

// The list of the bank's sliders with the buttons that reorder and remove them.
bool addSelectionColumn(PanelBuild &b, int column) {
  describeList();
  if (!addControl(b, 5, "ListBoxControl", "Selected Channels", onSelectedListEvent,
                  &SliderBank::selectedList))
    return false;
  place(b, 5, column, y(b, 3));

  int buttonsY = y(b, 3) + h(b, 5) - 6;
  describeArea(w(b, 5) / 2 - 2, 0);
  if (!addControl(b, 6, "ButtonControl", "Move Up", onMoveUp, nullptr)) return false;
  place(b, 6, column, buttonsY);

  describeArea(w(b, 5) / 2 - 2, 0);
  if (!addControl(b, 7, "ButtonControl", "Move Down", onMoveDown, nullptr)) return false;
  place(b, 7, column + w(b, 6), buttonsY);

  describeArea(w(b, 5), 0);
  if (!addControl(b, 8, "ButtonControl", "Remove Channel", onRemoveChannel, nullptr)) return false;
  place(b, 8, column, buttonsY + h(b, 6));
  return true;
}

// The selected slider's range, label and colour, their fields starting at column.
bool addSliderFields(PanelBuild &b, int column) {
  describeFloat();
  if (!addControl(b, 9, "FloatControl", "Range Min", onRangeMinEvent, &SliderBank::rangeMinControl))
    return false;
  place(b, 9, column - lw(b, 9), y(b, 8) + h(b, 8));

  describeFloat();
  if (!addControl(b, 10, "FloatControl", "Range Max", onRangeMaxEvent, &SliderBank::rangeMaxControl))
    return false;
  place(b, 10, column - lw(b, 10), y(b, 9) + h(b, 9));

  describeString();
  if (!addControl(b, 11, "EditControl", "Label", onLabelEvent, &SliderBank::labelControl))
    return false;
  place(b, 11, column - lw(b, 11), y(b, 10) + h(b, 10));

  describePresets();
  if (!addControl(b, 12, "PopDownControl", "Color Preset", onColorPresetEvent,
                  &SliderBank::presetControl))
    return false;
  setInt(b.controls[12], CTL_VALUE, PRESET_CUSTOM);
  place(b, 12, column - w(b, 12) - 8, y(b, 11) + h(b, 11));

  describeIVector();
  if (!addControl(b, 13, "MiniRGBControl", " ", onSliderColorEvent, &SliderBank::sliderColorControl))
    return false;
  place(b, 13, column - lw(b, 13), y(b, 12));
  return true;
}

// The lowest edge of the first n controls, where the panel service put them.
int bottomOfControls(const PanelBuild &b, int n) {
  int bottom = 0;
  for (int i = 1; i <= n; ++i) {
    int edge = static_cast<int>(getInt(b.controls[i], CTL_Y)) + h(b, i);
    if (edge > bottom) bottom = edge;
  }
  return bottom;
}

// Control number of option i.
int optionControl(int i) {
  return i < OPTIONS_BEFORE_VALUE ? SLIDER_CONTROLS + 1 + i
                                  : CONTROLS_BEFORE_LATER_OPTIONS + 1 + i - OPTIONS_BEFORE_VALUE;
}

// Options first to last, one pop-down a row under everything else, their
// fields starting at column as the range fields' do; top is where the
// next one goes.
bool addOptions(PanelBuild &b, int column, int first, int last, int &top) {
  for (int i = first; i < last; ++i) {
    const BankOption &option = BankOptions[i];
    int n = optionControl(i);
    controlDesc.choice = {DESC_CHOICE, option.items, CHOICE_POPDOWN};
    if (!addControl(b, n, "PopDownControl", option.label, option.event, nullptr)) return false;
    setInt(b.controls[n], CTL_VALUE, optionItem(option, b.bank));
    place(b, n, column - lw(b, n), top);
    top += h(b, n);
  }
  return true;
}

// "Value", right of "Range Min": the selected slider's value at evalTime,
// typed to key it. Made after the options so that their numbers stay.
bool addValueField(PanelBuild &b) {
  describeFloat();
  if (!addControl(b, VALUE_CONTROL, "FloatControl", "Value", onValueEvent,
                  &SliderBank::valueControl))
    return false;
  place(b, VALUE_CONTROL, x(b, 9) + w(b, 9) + VALUE_AFTER_RANGE, y(b, 9));
  showSelectedValue(b.bank);
  return true;
}

// The buttons that set up every slider at once: "Apply Range to All"
// beside the range fields, "Short Labels" beside the slider colour.
bool addSetupButtons(PanelBuild &b) {
  describeArea(0, 0);
  if (!addControl(b, APPLY_RANGE_CONTROL, "ButtonControl", "Apply Range to All", onApplyRangeToAll,
                  nullptr))
    return false;
  place(b, APPLY_RANGE_CONTROL, x(b, 10) + w(b, 10) + BUTTON_AFTER_FIELD, y(b, 10));

  describeArea(0, 0);
  if (!addControl(b, SHORT_LABELS_CONTROL, "ButtonControl", "Short Labels", onShortLabels, nullptr))
    return false;
  place(b, SHORT_LABELS_CONTROL, x(b, 13) + w(b, 13) + BUTTON_AFTER_FIELD, y(b, 13));
  return true;
}

bool addControls(PanelBuild &b) {
  if (!addTitleRow(b) || !addChannelColumn(b)) return false;
  int column = x(b, 3) + w(b, 3) + 4;
  if (!addSelectionColumn(b, column) || !addSliderFields(b, column)) return false;
  const int optionsTop = bottomOfControls(b, SLIDER_CONTROLS);
  int top = optionsTop;
  if (!addOptions(b, column, 0, OPTIONS_BEFORE_VALUE, top) || !addValueField(b) ||
      !addSetupButtons(b))
    return false;
  top = optionsTop;
  if (!addOptions(b, column + SECOND_OPTION_COLUMN, OPTIONS_BEFORE_VALUE, OPTION_COUNT, top))
    return false;
  // The highlighted row is the one the fields edit.
  showSelectedSlider(b.bank);
  return true;
}

// Brings every bound slider's value to the current time, when the host
// offers what that takes.
void evaluateAtCurrentTime(SliderBank *bank) {
  if (!host.channels || !host.envelopes || !host.time) return;
  evaluateEntries(bank, host.time->time);
}

// The control handles die with the panel; none of them is kept past it.
void forgetControls(SliderBank *bank) {
  bank->titleControl = bank->titleColorControl = bank->channelControl = nullptr;
  bank->selectedList = bank->rangeMinControl = bank->rangeMaxControl = nullptr;
  bank->labelControl = bank->presetControl = bank->sliderColorControl = nullptr;
  bank->valueControl = nullptr;
}

const char *closePanel(PanelBuild &b, const char *error) {
  b.panels->destroy(b.panel);
  forgetControls(b.bank);
  return error;
}

}  // namespace

const char *runBankPanel(void *instance) {
  auto *bank = static_cast<SliderBank *>(instance);
  const PanelFuncs *panels = host.panels;
  if (!bank || !panels) return nullptr;
  PanelId panel = panels->create(PANEL_TITLE);
  if (!panel) return nullptr;

  PanelBuild build{panels, panel, bank, {}, {}, {}};
  if (!addControls(build)) return closePanel(build, PANEL_FAILED);
  int fitHeight = 0;
  panels->set(panel, PAN_H, &fitHeight);
  if (!panels->open(panel, PANEL_BLOCKING)) return closePanel(build, PANEL_FAILED);
  evaluateAtCurrentTime(bank);
  return closePanel(build, nullptr);
}

int selectedListCount(void *bank) { return bank ? static_cast<SliderBank *>(bank)->count : 0; }

}  // namespace sliders
