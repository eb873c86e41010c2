/*
 * Binds channels to sliders and keeps each slider's label, path and value in step with its
 * channel. addChannel appends an entry, subscribes channelEvent with the bank as its data, and
 * gives the entry a range, label and colour. Channel events then unbind or refresh entries, while
 * masterEvent passes time events to followTime, which rebinds lost sliders before it reads the
 * envelopes. The bank holds the state these steps share, and loops over sliders run up to its
 * count. releaseEntries ends the subscriptions and frees the paths.
 */
#include "bank/binding.h"

#include <cstdio>
#include <cstring>

#include "bank/claims.h"
#include "bank/pairs.h"
#include "bank/paths.h"
#include "bank/selection.h"
#include "host/services.h"
#include "util/text.h"

namespace sliders {

namespace {

constexpr float preset(int n) { return static_cast<float>(n) / 255.0f; }

// The texts of entryLabel and listItemText, each overwritten by the next call.
constexpr int SHARED_TEXT_SIZE = 256;  // 255 characters and the terminating zero
// Two buffers, so that a label returned by entryLabel survives a call of listItemText.
char entryLabelBuffer[SHARED_TEXT_SIZE];
char listItemBuffer[SHARED_TEXT_SIZE];

constexpr double TWO_PI = 6.283185307179586;

// The tests run in this order so that the entry is read only for a real bank and an index below
// count.
bool holdsSlider(const SliderBank *bank, int index) {
  return bank && index >= 0 && index < bank->count && bank->entries[index].channel;
}

// "group:channel" of the slider's channel into buffer; "" for no slider.
void formatDefaultLabel(char (&buffer)[SHARED_TEXT_SIZE], const SliderBank *bank, int index) {
  // Emptied first, so that the early return leaves "" and not the text of the previous call.
  buffer[0] = '\0';
  if (!holdsSlider(bank, index)) return;
  ChannelId channel = bank->entries[index].channel;
  const char *group = host.channels->groupName(host.channels->channelParent(channel));
  const char *name = host.channels->channelName(channel);
  std::snprintf(buffer, sizeof buffer, "%s:%s", group ? group : "", name ? name : "");
}

// Whether the channel is bound already, by identifier or by names within the same item.
bool isDuplicate(const SliderBank *bank, ChannelId channel, ItemId owner) {
  for (int i = 0; i < bank->count; ++i) {
    const SliderEntry &entry = bank->entries[i];
    if (entry.channel == channel) return true;
    // Names count only within one item: two items may each have a slider for a channel of the same
    // name.
    if (entry.item == owner && sameChannel(entry.channel, channel)) return true;
  }
  return false;
}

// Ranges are in the channel's own unit: an angle's -TWO_PI to TWO_PI shows as -360 to 360 degrees,
// a percentage's 0 to 1 as 0 to 100 percent.
void setRangeForType(SliderEntry &entry, int channelType) {
  entry.rangeMin = 0.0;
  entry.rangeMax = 1.0;
  if (channelType == CHANNEL_TYPE_ANGLE) {
    entry.rangeMin = -TWO_PI;
    entry.rangeMax = TWO_PI;
    entry.flags |= ENTRY_DEGREES;
  } else if (channelType == CHANNEL_TYPE_PERCENT) {
    entry.flags |= ENTRY_PERCENT;
  }
}

// Morph channels filed under a "MorphGroup" swing both ways: a label that
// starts with ten or more letters of that name opens the range below zero.
void applyMorphRange(SliderEntry &entry) {
  // strspn counts leading characters found in the set, in any order: "MorphGroup:Smile" gives 10,
  // stopping at the colon, and "Morph:Smile" gives 5. The upper bound stays as the channel type
  // set it.
  if (std::strspn(entry.label, "MorphGroup") > 9) entry.rangeMin = -1.0;
}

// Later sliders take darker presets, from White down to Black.
int presetForPosition(int index) { return index < 14 ? 14 - index : 0; }

void setPresetColor(SliderEntry &entry, int presetIndex) {
  for (int c = 0; c < 3; ++c) entry.color[c] = ColorPresets[presetIndex][c];
  entry.color[3] = 1.0f;
}

// Shows the new slider's preset and list row while the panel is open.
void refreshPanel(SliderBank *bank, int presetIndex) {
  if (!bank->presetControl || !bank->selectedList) return;
  LWValue value{};
  value.intv.type = VALUE_INT;
  value.intv.value = presetIndex;
  bank->presetControl->set(bank->presetControl, CTL_VALUE, &value);
  bank->selectedList->draw(bank->selectedList, DRAW_REFRESH);
}

void retakePath(SliderBank *bank, int index) {
  SliderEntry &entry = bank->entries[index];
  // The old names are freed before capturePath overwrites their pointers, which would otherwise
  // leak them.
  freePath(entry.path, entry.pathCount);
  entry.pathCount = capturePath(entry.channel, entry.path);
  refreshDefaultLabel(bank, index);
  findPartners(bank);
}

bool hasUnboundSlider(const SliderBank *bank) {
  for (int i = 0; i < bank->count; ++i)
    if (!bank->entries[i].channel) return true;
  return false;
}

// A paired slider's row ends with its side, " [L]" or " [R]", while a
// mirror feature is on: Symmetry, or the tool row with its mirror buttons.
void appendSideMark(char (&buffer)[SHARED_TEXT_SIZE], const SliderBank &bank, int index) {
  if (!(bank.flags & (BANK_SYMMETRY | BANK_POSE_TOOLS))) return;
  const MirrorSide side = sideOf(bank, index);
  if (side == SIDE_NONE) return;
  std::size_t used = std::strlen(buffer);
  // Written over the terminating zero, within the space left; a row that already fills the buffer
  // gets no mark.
  std::snprintf(buffer + used, sizeof buffer - used, " [%c]", side == SIDE_LEFT ? 'L' : 'R');
}

bool isQuitCommand(const void *eventData) {
  return eventData && std::strcmp(static_cast<const char *>(eventData), "Quit") == 0;
}

}  // namespace

// presetForPosition counts down through this table, so reordering the rows changes the colours new
// sliders receive.
const float ColorPresets[PRESET_COUNT][3] = {
    {preset(0), preset(0), preset(0)},        // Black
    {preset(0), preset(48), preset(128)},     // Dark Blue
    {preset(0), preset(96), preset(0)},       // Dark Green
    {preset(32), preset(96), preset(112)},    // Dark Cyan
    {preset(112), preset(0), preset(0)},      // Dark Red
    {preset(112), preset(32), preset(112)},   // Dark Magenta
    {preset(112), preset(80), preset(0)},     // Brown
    {preset(176), preset(176), preset(176)},  // Gray
    {preset(32), preset(160), preset(240)},   // Blue
    {preset(32), preset(224), preset(32)},    // Green
    {preset(96), preset(224), preset(240)},   // Cyan
    {preset(240), preset(32), preset(32)},    // Red
    {preset(240), preset(96), preset(240)},   // Magenta
    {preset(240), preset(192), preset(32)},   // Orange
    {preset(240), preset(240), preset(240)},  // White
};

int textWidth(const char *text) {
  if (!host.panels || !host.panels->drawFuncs || !text) return 0;
  return host.panels->drawFuncs->textWidth(nullptr, text);
}

const char *entryLabel(const SliderBank *bank, int index) {
  formatDefaultLabel(entryLabelBuffer, bank, index);
  return entryLabelBuffer;
}

void refreshDefaultLabel(SliderBank *bank, int index) {
  SliderEntry &entry = bank->entries[index];
  // A typed label leaves labelWidth alone too.
  if (entry.flags & ENTRY_CUSTOM_LABEL) return;
  copyBounded(entry.label, entryLabel(bank, index));
  fitLabelWidth(bank, entry.label);
}

const char *listItemText(void *instance, int index) {
  const auto *bank = static_cast<const SliderBank *>(instance);
  formatDefaultLabel(listItemBuffer, bank, index);
  if (!holdsSlider(bank, index)) return listItemBuffer;
  const char *label = bank->entries[index].label;
  // A default label too long for the label field also differs here, as the field holds a cut copy;
  // such a row shows both.
  if (std::strcmp(listItemBuffer, label) != 0) {
    std::size_t used = std::strlen(listItemBuffer);
    std::snprintf(listItemBuffer + used, sizeof listItemBuffer - used, " : %s", label);
  }
  appendSideMark(listItemBuffer, *bank, index);
  return listItemBuffer;
}

bool isHeldByAnotherSlider(const SliderBank *bank, int index, ChannelId channel) {
  // channel must not be null, or any other unbound slider would match.
  for (int i = 0; i < bank->count; ++i)
    if (i != index && bank->entries[i].channel == channel) return true;
  return false;
}

int addChannel(SliderBank *bank, ChannelId channel) {
  if (!channel || bank->count >= MAX_SLIDERS) return 0;
  // Looked up before the duplicate test, which compares names only among sliders of the same
  // owner.
  ItemId owner = findChannelItem(channel);
  if (isDuplicate(bank, channel, owner)) {
    host.messages->warning("Duplicate channel ID or channel name",
                           host.channels->channelName(channel));
    return 0;
  }
  int n = bank->count;
  SliderEntry &entry = bank->entries[n];
  entry.channel = channel;
  entry.pathCount = capturePath(channel, entry.path);
  setRangeForType(entry, host.channels->channelType(channel));
  bank->selected = n;
  // Raised before the label is made: holdsSlider rejects an index at or beyond count, so the new
  // slider would get an empty label.
  bank->count = n + 1;
  host.channels->setChannelEvent(channel, channelEvent, bank);
  entry.item = owner;
  refreshDefaultLabel(bank, n);
  // Needs the label just set, and follows setRangeForType, which would put the lower bound back to
  // 0.
  applyMorphRange(entry);
  // The first slider gets preset 14, the fourteenth preset 1, and the fifteenth and later ones
  // preset 0.
  int presetIndex = presetForPosition(n);
  setPresetColor(entry, presetIndex);
  refreshPanel(bank, presetIndex);
  findPartners(bank);
  return 1;
}

// Acts on every slider that holds the channel, should two ever hold it.
int channelEvent(void *instance, ChannelId channel, int eventCode) {
  auto *bank = static_cast<SliderBank *>(instance);
  for (int i = 0; i < bank->count; ++i) {
    SliderEntry &entry = bank->entries[i];
    if (!channel || entry.channel != channel) continue;
    // Only the channel is cleared; the path and item stay, as the next time event needs them to
    // find a channel again.
    if (eventCode == CHANNEL_EVENT_DESTROY) entry.channel = nullptr;
    if (eventCode == CHANNEL_EVENT_RENAME) retakePath(bank, i);
  }
  return 0;
}

void releaseEntries(SliderBank *bank) {
  for (int i = 0; i < bank->count; ++i) {
    SliderEntry &entry = bank->entries[i];
    // The subscription carries the bank's address, so it has to end before the bank's memory goes.
    if (entry.channel) host.channels->setChannelEvent(entry.channel, nullptr, bank);
    freePath(entry.path, entry.pathCount);
    // Zeroed so that a later release, such as one after "Quit", does not take the freed names for
    // live ones.
    entry.pathCount = 0;
  }
}

void evaluateEntries(SliderBank *bank, double time) {
  for (int i = 0; i < bank->count; ++i) {
    SliderEntry &entry = bank->entries[i];
    // An unbound slider keeps its last value.
    if (!entry.channel || isPreviewed(*bank, i)) continue;
    EnvelopeId envelope = host.channels->channelEnvelope(entry.channel);
    // A channel without an envelope reads as 0.
    entry.value = envelope ? host.envelopes->evaluate(envelope, time) : 0.0;
  }
}

void reresolveEntries(SliderBank *bank, double time) {
  bank->evalTime = time;
  // The scan spares a fully bound bank the path look-ups at each time event.
  if (hasUnboundSlider(bank)) bindUnboundSliders(bank, Fallback::ON);
}

void followTime(SliderBank *bank, double time) {
  // Compared before reresolveEntries overwrites evalTime, after which the times would always
  // match. A repeated event at the same time thus keeps a previewed pose.
  if (time != bank->evalTime) bank->previewed = 0;
  reresolveEntries(bank, time);
  // Evaluated after rebinding, so a slider that has just regained a channel shows its value in the
  // same event.
  evaluateEntries(bank, time);
}

double masterEvent(void *instance, const MasterAccess *access) {
  auto *bank = static_cast<SliderBank *>(instance);
  switch (access->eventCode) {
    case MASTER_EVENT_TIME:
    case MASTER_EVENT_TIME_SYNC:
      // The time comes from the host's time service; the event data is read only for commands.
      followTime(bank, host.time->time);
      break;
    case MASTER_EVENT_COMMAND:
      if (isQuitCommand(access->eventData)) releaseEntries(bank);
      break;
    default:
      break;
  }
  return 0.0;
}

}  // namespace sliders
