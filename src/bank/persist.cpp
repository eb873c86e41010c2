#include "bank/persist.h"

#include <cmath>

#include "bank/claims.h"
#include "bank/pairs.h"
#include "bank/paths.h"
#include "host/services.h"
#include "util/alloc.h"
#include "util/text.h"

namespace sliders {

namespace {

// Values that a non-finite float in a damaged block falls back to: those of
// a new bank and of a new slider's range, and white for colours.
constexpr float DEFAULT_WIDTH[1] = {256};
constexpr float DEFAULT_COLOR[3] = {1, 1, 1};
constexpr float DEFAULT_RANGE[2] = {0, 1};

// ---- Writing --------------------------------------------------------------------

void writeI4(const SaveState *state, int32_t value) { state->writeI4(state->writeData, &value, 1); }

void writeFloat(const SaveState *state, double value) {
  const float single = static_cast<float>(value);
  state->writeFP(state->writeData, &single, 1);
}

void writeFloats(const SaveState *state, const float *values, int count) {
  state->writeFP(state->writeData, values, count);
}

// At most MAX_PATH_NAMES names, ending before a missing or empty one: the
// reader takes an empty text for the end of the names.
void writeNames(const char *const path[], int count, const SaveState *state) {
  for (int i = 0; i < count && i < MAX_PATH_NAMES && path[i] && path[i][0]; ++i)
    state->writeStr(state->writeData, path[i]);
}

void writeHeader(const SliderBank *bank, const SaveState *state) {
  writeI4(state, BANK_FORMAT_VERSION);
  state->writeStr(state->writeData, bank->name);
  writeI4(state, bank->count);
  writeI4(state, static_cast<int32_t>(bank->flags));
  writeI4(state, bank->collapsed);
  writeFloat(state, bank->width);
  const int16_t position[2] = {saturateToInt16(bank->x), saturateToInt16(bank->y)};
  state->writeI2(state->writeData, position, 2);
  writeFloats(state, bank->titleColor, 3);
}

// A slider without a channel writes the names it keeps, so that it binds
// again once the channel exists.
void writeEntry(const SliderEntry &entry, const SaveState *state) {
  if (entry.channel)
    writePathNames(entry.channel, state);
  else
    writeNames(entry.path, entry.pathCount, state);
  const uint32_t item = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(entry.item));
  state->writeU4(state->writeData, &item, 1);
  const float range[2] = {static_cast<float>(entry.rangeMin), static_cast<float>(entry.rangeMax)};
  writeFloats(state, range, 2);
  writeFloats(state, entry.color, 3);
  writeI4(state, static_cast<int32_t>(entry.flags));
  state->writeStr(state->writeData, entry.label);
}

// ---- Reading --------------------------------------------------------------------

int32_t readI4(const LoadState *state) {
  int32_t value = 0;
  state->readI4(state->readData, &value, 1);
  return value;
}

// count floats in one read, as they were written; each value that the block
// holds no finite number for takes its fallback.
void readFloats(const LoadState *state, float *values, const float *fallbacks, int count) {
  for (int i = 0; i < count; ++i) values[i] = 0;
  state->readFP(state->readData, values, count);
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) values[i] = fallbacks[i];
}

// One text of at most limit characters into buffer (limit + 1 long), terminated
// whatever the host does; the length the host yields.
int readText(const LoadState *state, char *buffer, int limit) {
  buffer[0] = '\0';
  int length = state->readStr(state->readData, buffer, limit + 1);
  buffer[limit] = '\0';
  return length;
}

int32_t clampCount(int32_t count) {
  if (count < 0) return 0;
  return count > MAX_SLIDERS ? MAX_SLIDERS : count;
}

// The title and the labels are read straight into their fields, which
// hold the longest text a read takes.
static_assert(TITLE_READ_LIMIT < TITLE_SIZE && LABEL_READ_LIMIT < LABEL_SIZE);

void readHeader(SliderBank *bank, const LoadState *state) {
  readText(state, bank->name, TITLE_READ_LIMIT);
  bank->count = clampCount(readI4(state));
  bank->flags = static_cast<uint32_t>(readI4(state));
  bank->collapsed = readI4(state) != 0;
  float width[1];
  readFloats(state, width, DEFAULT_WIDTH, 1);
  bank->width = width[0];
  int16_t position[2] = {0, 0};
  state->readI2(state->readData, position, 2);
  bank->x = position[0];
  bank->y = position[1];
  readFloats(state, bank->titleColor, DEFAULT_COLOR, 3);
}

ItemId itemFromStored(uint32_t stored) {
  return reinterpret_cast<ItemId>(static_cast<uintptr_t>(stored));
}

// The item stored after the path names; none in version-1 blocks, which
// store no item.
ItemId readStoredItem(const LoadState *state, int32_t version) {
  if (version < 2) return nullptr;
  uint32_t stored = 0;
  state->readU4(state->readData, &stored, 1);
  return itemFromStored(stored);
}

// Reads the slider unbound, with the item stored for it (none in a
// version-1 block); readEntries binds it.
void readEntry(SliderBank *bank, SliderEntry &entry, int32_t version, const LoadState *state) {
  entry.pathCount = readPathNames(state, entry.path, MAX_PATH_NAMES);
  entry.item = readStoredItem(state, version);
  float range[2];
  readFloats(state, range, DEFAULT_RANGE, 2);
  entry.rangeMin = range[0];
  entry.rangeMax = range[1];
  readFloats(state, entry.color, DEFAULT_COLOR, 3);
  entry.color[3] = 1.0f;
  entry.flags = static_cast<uint32_t>(readI4(state));
  readText(state, entry.label, LABEL_READ_LIMIT);
  fitLabelWidth(bank, entry.label);
}

// Every slider is read before any is bound, so that the claims of the whole
// bank decide which slider takes a channel that two could bind. Sliders
// left unbound try again, the fallback too, at the next time event.
void readEntries(SliderBank *bank, int32_t version, const LoadState *state) {
  for (int i = 0; i < bank->count; ++i) readEntry(bank, bank->entries[i], version, state);
  bindUnboundSliders(bank, Fallback::OFF);
}

}  // namespace

// Names straight from the host, so that saving needs no allocation: the
// groups from below the outermost one (or the outermost one when it is the
// channel's own) down to the channel's group, then the channel; nameless
// groups are passed over, as capturePath does.
void writePathNames(ChannelId channel, const SaveState *state) {
  const char *names[MAX_PATH_NAMES];
  int count = 0;
  const int recorded = recordedGroupCount(channel);
  const GroupId own = host.channels->channelParent(channel);
  for (int k = recorded - 1; k >= 0 && count < MAX_PATH_NAMES; --k) {
    const char *name = host.channels->groupName(groupAbove(own, k));
    if (name) names[count++] = name;
  }
  const char *channelName = host.channels->channelName(channel);
  if (channelName && count < MAX_PATH_NAMES) names[count++] = channelName;
  writeNames(names, count, state);
}

int readPathNames(const LoadState *state, char *path[], int max) {
  char name[PATH_NAME_READ_LIMIT + 1];
  int held = 0;
  while (readText(state, name, PATH_NAME_READ_LIMIT) > 0) {
    if (held >= max) continue;
    char *copy = copyText(name);
    if (copy) path[held++] = copy;
  }
  if (held < max) path[held] = nullptr;
  return held;
}

const char *saveBank(void *instance, const SaveState *state) {
  const auto *bank = static_cast<const SliderBank *>(instance);
  writeHeader(bank, state);
  for (int i = 0; i < bank->count; ++i) writeEntry(bank->entries[i], state);
  return nullptr;
}

const char *loadBank(void *instance, const LoadState *state) {
  auto *bank = static_cast<SliderBank *>(instance);
  const int32_t version = readI4(state);
  readHeader(bank, state);
  bank->labelWidth = 0;
  readEntries(bank, version, state);
  findPartners(bank);
  bank->selection = bank->previewed = 0;
  updateTrack(bank);
  return nullptr;
}

}  // namespace sliders
