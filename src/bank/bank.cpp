/*
 * Creates, copies, renames and frees slider banks, and derives their track geometry and label
 * width. Each bank is one flat record, but its path names are separate allocations, so copying and
 * freeing must treat those apart. updateTrack() reads the label width, so it belongs after any
 * change to that width.
 */
#include "bank/bank.h"

#include <algorithm>
#include <cstdio>

#include "bank/binding.h"
#include "host/services.h"
#include "util/alloc.h"
#include "util/text.h"

namespace sliders {

namespace {

// Replaces the borrowed names by copies of its own; a name that cannot be
// copied is left out and the next one takes its slot.
void ownPathCopies(SliderEntry &entry) {
  int stored = 0;
  for (int i = 0; i < entry.pathCount; ++i) {
    char *copy = copyText(entry.path[i]);
    entry.path[i] = nullptr;
    if (copy) entry.path[stored++] = copy;
  }
  entry.pathCount = stored;
}

}  // namespace

void *createBank(void *, void *, const char **error) {
  auto *bank = static_cast<SliderBank *>(allocBytes(sizeof(SliderBank)));
  if (!bank) {
    if (error) *error = "Tiny Allocation Failed";
    return nullptr;
  }
  *bank = SliderBank{};
  bank->flags = BANK_AUTOKEY;
  bank->height = 12;
  bank->width = 256;
  bank->titleColor[0] = bank->titleColor[1] = bank->titleColor[2] = 1.0f;
  bank->minWidth = 256;
  copyBounded(bank->name, "zorvo_MasterPanel");
  // Needs the width set above: 256 with no label gives a track of 256 - 40 - 90 = 126.
  updateTrack(bank);
  return bank;
}

void destroyBank(void *instance) {
  auto *bank = static_cast<SliderBank *>(instance);
  if (!bank) return;
  releaseEntries(bank);
  freeBytes(bank);
}

const char *copyBank(void *destinationInstance, void *sourceInstance) {
  auto *destination = static_cast<SliderBank *>(destinationInstance);
  // The old names must be freed before the assignment overwrites their pointers. That assignment
  // leaves the source's pointers in the destination, so each entry then gets its own copies;
  // otherwise both banks would free the same names.
  releaseEntries(destination);
  *destination = *static_cast<const SliderBank *>(sourceInstance);
  for (int i = 0; i < destination->count; ++i) {
    SliderEntry &entry = destination->entries[i];
    ownPathCopies(entry);
    // Channel events for the copy must carry the destination bank, not the source.
    if (entry.channel) host.channels->setChannelEvent(entry.channel, channelEvent, destination);
  }
  return nullptr;
}

const char *describeBank(void *instance) {
  auto *bank = static_cast<SliderBank *>(instance);
  if (std::snprintf(bank->description, sizeof bank->description, "Slider_%s", bank->name) < 0) {
    bank->description[0] = '\0';
  }
  return bank->description;
}

void changeItemIds(void *instance, const ItemId *pairs) {
  auto *bank = static_cast<SliderBank *>(instance);
  // The list holds old and new ids in turn and ends at a zero old id.
  for (const ItemId *pair = pairs; pair[0]; pair += 2) {
    for (int i = 0; i < bank->count; ++i) {
      SliderEntry &entry = bank->entries[i];
      if (entry.item != pair[0]) continue;
      entry.item = pair[1];
      if (entry.channel) refreshDefaultLabel(bank, i);
    }
  }
}

void updateTrack(SliderBank *bank) {
  bank->trackX = bank->x + 20 + bank->labelWidth;
  bank->trackLength = bank->width - 40 - bank->labelWidth - 90;
  // Keeps the track length above zero for wide labels or narrow banks, and for NaN too.
  if (!(bank->trackLength > 0)) bank->trackLength = 0.1;
}

// The width is kept in 16 bits; a wider label holds it at the largest value.
void fitLabelWidth(SliderBank *bank, const char *label) {
  int width = textWidth(label);
  if (width > bank->labelWidth) bank->labelWidth = static_cast<int16_t>(std::min(width, 32767));
}

void measureLabelWidths(SliderBank *bank) {
  // Reset first, because fitLabelWidth() only ever widens.
  bank->labelWidth = 0;
  for (int i = 0; i < bank->count; ++i) fitLabelWidth(bank, bank->entries[i].label);
}

}  // namespace sliders
