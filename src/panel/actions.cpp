/*
 * Carries out the configuration panel's edits on the slider bank. A handler takes the bank from
 * its user data, finds the slider it concerns, changes it and updates the controls that depend on
 * it. Fields hold display units and entries hold stored units, so numbers pass through shownScale
 * on the way out and storedScale on the way in. Sliders stand packed in slots 0 to count - 1, and
 * a reorder or removal has to carry the selection, session marks and partners along.
 */
#include "panel/actions.h"

#include <cstring>
#include <utility>

#include "bank/binding.h"
#include "bank/keying.h"
#include "bank/pairs.h"
#include "bank/paths.h"
#include "bank/selection.h"
#include "host/services.h"
#include "overlay/rows.h"
#include "panel/values.h"
#include "util/text.h"

namespace sliders {

namespace {

constexpr int LABEL_SHOWN_LENGTH = 80;  // buffer length when the field shows a label
constexpr int LABEL_READ_LENGTH = 79;   // buffer length when a typed label is read
constexpr int TITLE_READ_LENGTH = 255;

SliderBank *bankOf(void *userData) { return static_cast<SliderBank *>(userData); }

// The slot at selected, or none when selected lies outside the slots.
SliderEntry *selectedEntry(SliderBank *bank) {
  // This checks against the slots, not against count, so the result may be an unused slot; code
  // that edits a slider goes through editedEntry instead.
  if (bank->selected < 0 || bank->selected >= MAX_SLIDERS) return nullptr;
  return &bank->entries[bank->selected];
}

// The selected slider while the bank has sliders; none otherwise.
SliderEntry *editedEntry(SliderBank *bank) {
  return bank->count > 0 && bank->selected < bank->count ? selectedEntry(bank) : nullptr;
}

// Range fields show degrees for angle channels (winning over percent) and
// percent for percentage channels.
double shownScale(const SliderEntry &entry) {
  // A stored range end of pi radians shows as 180, a stored fraction of 0.5 as 50. An entry with
  // both flags counts as degrees.
  if (entry.flags & ENTRY_DEGREES) return DEGREES_PER_RADIAN;
  if (entry.flags & ENTRY_PERCENT) return PERCENT_PER_FRACTION;
  return 1.0;
}

// The inverse of shownScale, testing the flags in the same order: a typed 90 on a degrees slider
// is stored as about 1.571. Changing one function without the other would alter a value each time
// it is shown and typed back.
double storedScale(const SliderEntry &entry) {
  if (entry.flags & ENTRY_DEGREES) return RADIANS_PER_DEGREE;
  if (entry.flags & ENTRY_PERCENT) return FRACTION_PER_PERCENT;
  return 1.0;
}

void showCustomPreset(SliderBank *bank) { setInt(bank->presetControl, CTL_VALUE, PRESET_CUSTOM); }

// Exchanges two whole slider records, path names and their ownership
// included; the session's marks go with them and the pairs are found again.
void swapEntries(SliderBank *bank, int a, int b) {
  // Path pointers change slots with their records, so each path keeps exactly one owner and
  // nothing is copied or freed.
  std::swap(bank->entries[a], bank->entries[b]);
  swapSessionMarks(*bank, a, b);
  findPartners(bank);
}

// Whether a slider other than index holds channel (possible after a load).
bool heldByAnother(const SliderBank *bank, int index, ChannelId channel) {
  for (int i = 0; i < bank->count; ++i)
    if (i != index && bank->entries[i].channel == channel) return true;
  return false;
}

void unsubscribe(SliderBank *bank, int index) {
  ChannelId channel = bank->entries[index].channel;
  // Two sliders can share a channel, and the channel's event must stay while another one still
  // uses it. This has to run before the entry is removed, since it reads the channel from the
  // slot.
  if (!channel || heldByAnother(bank, index, channel) || !host.channels) return;
  host.channels->setChannelEvent(channel, nullptr, bank);
}

// Drops slider index, moving the later ones down and clearing the freed
// last slot to zeros, as a never-used slot is.
void removeEntry(SliderBank *bank, int index) {
  SliderEntry &entry = bank->entries[index];
  unsubscribe(bank, index);
  // The path is freed while the slot still holds its pointer; the move below overwrites it.
  freePath(entry.path, entry.pathCount);
  int later = bank->count - index - 1;
  // Removing index 1 of 4 gives later = 2: slots 2 and 3 move to 1 and 2. Slot 3 is then cleared,
  // or it would hold a second pointer to the path now owned by slot 2.
  std::memmove(&bank->entries[index], &bank->entries[index + 1], later * sizeof(SliderEntry));
  std::memset(&bank->entries[bank->count - 1], 0, sizeof(SliderEntry));
  --bank->count;
  // The scroll limit depends on count, so this must follow the decrement.
  keepScrollInRange(bank);
  removeSessionMarks(*bank, index);
  findPartners(bank);
}

void addPickedChannel(SliderBank *bank, PanelControl *tree) {
  if (addChannel(bank, reinterpret_cast<ChannelId>(getInt(tree, CTL_VALUE))))
    scrollIntoView(bank, bank->selected);
  // The fields are refreshed whether or not the channel was added.
  refreshSliderControls(bank);
}

}  // namespace

namespace {

// The selected slider in the list and its fields, not drawn again.
void showSliderFields(SliderBank *bank, SliderEntry *entry) {
  setInt(bank->selectedList, CTL_VALUE, bank->selected);
  setFloat(bank->rangeMaxControl, entry->rangeMax * shownScale(*entry));
  setFloat(bank->rangeMinControl, entry->rangeMin * shownScale(*entry));
  showColor(bank->sliderColorControl, entry->color);
  setText(bank->labelControl, entry->label, LABEL_SHOWN_LENGTH);
  showSelectedValue(bank);
}

}  // namespace

void showSelectedSlider(SliderBank *bank) {
  SliderEntry *entry = editedEntry(bank);
  if (!entry) return;
  showSliderFields(bank, entry);
}

void refreshSliderControls(SliderBank *bank) {
  // Unlike showSelectedSlider, this accepts a slot past the last slider, so a bank without sliders
  // has its fields filled from the selected slot.
  SliderEntry *entry = selectedEntry(bank);
  if (!entry) return;
  showSliderFields(bank, entry);
  redraw(bank->valueControl);
  redraw(bank->selectedList);
  redraw(bank->labelControl);
  redraw(bank->sliderColorControl);
}

void showSelectedValue(SliderBank *bank) {
  // The control exists only while the panel does: building the panel makes it late and closing the
  // panel clears it.
  if (!bank->valueControl) return;
  const SliderEntry *entry = editedEntry(bank);
  EnvelopeId envelope = entry && host.envelopes ? entryEnvelope(*entry) : nullptr;
  // The field shows the envelope's value at evalTime, not a number kept in the entry; a degrees
  // slider at 0.7854 radians shows 45.
  double shown = envelope ? host.envelopes->evaluate(envelope, bank->evalTime) * shownScale(*entry) : 0;
  setFloat(bank->valueControl, shown);
}

void onSelectedListEvent(PanelControl *control, void *userData) {
  SliderBank *bank = bankOf(userData);
  intptr_t row = getInt(control, CTL_VALUE);
  // The range test comes before the narrowing to int32_t, so no row number is cut. Choosing the
  // current row again changes nothing.
  if (row < 0 || row >= bank->count || row == bank->selected) return;
  bank->selected = static_cast<int32_t>(row);
  scrollIntoView(bank, bank->selected);
  // The pop-down still names the preset picked for the slider selected before, which need not
  // match this one's colour.
  showCustomPreset(bank);
  refreshSliderControls(bank);
  setInt(bank->channelControl, CTL_VALUE, reinterpret_cast<intptr_t>(bank->entries[row].channel));
}

void onMoveUp(PanelControl *, void *userData) {
  SliderBank *bank = bankOf(userData);
  if (bank->selected <= 0 || bank->selected >= bank->count) return;
  swapEntries(bank, bank->selected - 1, bank->selected);
  // selected follows the slider, not the slot: moving slider 3 up swaps it with 2 and leaves 2
  // selected.
  --bank->selected;
  setInt(bank->selectedList, CTL_VALUE, bank->selected);
}

void onMoveDown(PanelControl *, void *userData) {
  SliderBank *bank = bankOf(userData);
  // The last slider has none below it to change places with, so it stays where it is.
  if (bank->selected < 0 || bank->selected + 1 >= bank->count) return;
  swapEntries(bank, bank->selected, bank->selected + 1);
  ++bank->selected;
  setInt(bank->selectedList, CTL_VALUE, bank->selected);
}

void onRemoveChannel(PanelControl *, void *userData) {
  SliderBank *bank = bankOf(userData);
  int index = bank->selected;
  if (index < 0 || bank->count == 0 || index >= bank->count) return;
  removeEntry(bank, index);
  if (index > 0) {
    bank->selected = index - 1;
    showCustomPreset(bank);
    refreshSliderControls(bank);
  }
  redraw(bank->selectedList);
}

void onChannelControlEvent(PanelControl *control, void *userData) {
  addPickedChannel(bankOf(userData), control);
}

void onAddChannelButton(PanelControl *, void *userData) {
  SliderBank *bank = bankOf(userData);
  addPickedChannel(bank, bank->channelControl);
}

void onRangeMinEvent(PanelControl *control, void *userData) {
  SliderEntry *entry = editedEntry(bankOf(userData));
  // The number is stored as typed, with no check against the other end, so minimum and maximum may
  // stand in reverse order.
  if (entry) entry->rangeMin = getFloat(control) * storedScale(*entry);
}

void onRangeMaxEvent(PanelControl *control, void *userData) {
  SliderEntry *entry = editedEntry(bankOf(userData));
  if (entry) entry->rangeMax = getFloat(control) * storedScale(*entry);
}

void onLabelEvent(PanelControl *control, void *userData) {
  SliderBank *bank = bankOf(userData);
  SliderEntry *entry = editedEntry(bank);
  if (!entry) return;
  char typed[LABEL_SIZE] = {};
  getText(control, typed, LABEL_READ_LENGTH);
  // An event that brings the same text must not mark the label as the user's, because that mark
  // keeps Short Labels from replacing it.
  if (std::strncmp(typed, entry->label, LABEL_SIZE - 1) == 0) return;
  entry->flags |= ENTRY_CUSTOM_LABEL;
  copyBounded(entry->label, typed);
  // The widths were measured from the old label, so they are taken again after the change.
  measureLabelWidths(bank);
  redraw(bank->selectedList);
}

void onPanelNameEvent(PanelControl *control, void *userData) {
  SliderBank *bank = bankOf(userData);
  char typed[TITLE_SIZE] = {};
  getText(control, typed, TITLE_READ_LENGTH);
  copyBounded(bank->name, typed);
}

void onColorPresetEvent(PanelControl *control, void *userData) {
  SliderBank *bank = bankOf(userData);
  SliderEntry *entry = editedEntry(bank);
  if (!entry) return;
  intptr_t preset = getInt(control, CTL_VALUE);
  // A choice outside the preset table, as for a custom colour, leaves the slider's colour alone.
  if (preset >= 0 && preset < PRESET_COUNT)
    for (int c = 0; c < 3; ++c) entry->color[c] = ColorPresets[preset][c];
  showColor(bank->sliderColorControl, entry->color);
}

void onSliderColorEvent(PanelControl *control, void *userData) {
  SliderBank *bank = bankOf(userData);
  SliderEntry *entry = editedEntry(bank);
  if (!entry) return;
  readColor(control, entry->color);
  // A colour picked by hand need not match a preset, so the pop-down goes to custom.
  showCustomPreset(bank);
}

void onTitleColorEvent(PanelControl *control, void *userData) {
  readColor(control, bankOf(userData)->titleColor);
}

// With a selection (Multi-Select), every selected slider takes the typed
// number, each in its own display unit.
void onValueEvent(PanelControl *control, void *userData) {
  SliderBank *bank = bankOf(userData);
  SliderEntry *entry = editedEntry(bank);
  const double typed = getFloat(control);
  // The selection takes precedence over the slider shown in the fields, which is keyed here only
  // if it belongs to the selection. A typed 50 becomes 0.5 on a percent slider and about 0.873
  // radians on a degrees one.
  if (hasSelection(*bank)) {
    for (int i = 0; i < bank->count; ++i)
      if (isSelected(*bank, i)) keySlider(bank, i, typed * storedScale(bank->entries[i]));
  } else if (entry && entry->channel) {
    keySlider(bank, bank->selected, typed * storedScale(*entry));
    scrollIntoView(bank, bank->selected);
  }
  // Replaces the typed number with the channel's value at evalTime, also when nothing was keyed;
  // showSelectedValue only sets the field, so the redraw has to follow.
  showSelectedValue(bank);
  redraw(control);
}

}  // namespace sliders
