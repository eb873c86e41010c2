/*
 * Carries one pose between banks by matching the names in channel paths, not the channels
 * themselves. A copy packs each bound slider's names and value into one static store; a paste
 * looks up every slider it acts on there and hands a match to keyEntryIfChanged. Both bring the
 * bank to the host's time first, so binding and values are settled before the sliders are read.
 */
#include "bank/clipboard.h"

#include <cstring>

#include "bank/keying.h"
#include "bank/selection.h"
#include "host/services.h"

namespace sliders {

namespace {

struct RememberedSlider {
  int32_t nameCount;
  char names[CLIPBOARD_PATH_BYTES];
  double value;
};

struct PoseClipboard {
  int32_t count;
  RememberedSlider sliders[MAX_SLIDERS];
};

// Zero-initialised: empty until the first copy.
PoseClipboard clipboard;

// Packs the slider's path names into remembered; false when they do not fit.
bool rememberPath(const SliderEntry &entry, RememberedSlider &remembered) {
  int used = 0;
  for (int i = 0; i < entry.pathCount; ++i) {
    // The length counts the ending zero, so "Arm" and "Rot" take 8 bytes together. used never
    // passes the limit, which keeps the difference cast below from going negative.
    std::size_t length = std::strlen(entry.path[i]) + 1;
    if (length > static_cast<std::size_t>(CLIPBOARD_PATH_BYTES - used)) return false;
    std::memcpy(remembered.names + used, entry.path[i], length);
    used += static_cast<int>(length);
  }
  remembered.nameCount = entry.pathCount;
  return true;
}

bool samePath(const SliderEntry &entry, const RememberedSlider &remembered) {
  // With equal counts, the walk below never runs past the last name packed.
  if (entry.pathCount != remembered.nameCount) return false;
  const char *name = remembered.names;
  for (int i = 0; i < entry.pathCount; ++i) {
    if (std::strcmp(entry.path[i], name) != 0) return false;
    name += std::strlen(name) + 1;
  }
  return true;
}

const RememberedSlider *rememberedFor(const SliderEntry &entry) {
  for (int r = 0; r < clipboard.count; ++r)
    if (samePath(entry, clipboard.sliders[r])) return &clipboard.sliders[r];
  return nullptr;
}

}  // namespace

int copyPose(SliderBank *bank) {
  if (!host.channels || !host.envelopes) return 0;
  followHostTime(bank);
  clipboard.count = 0;
  for (int i = 0; i < bank->count; ++i) {
    const SliderEntry &entry = bank->entries[i];
    // Only the increment below claims this slot; a slider skipped after part of its path was
    // packed leaves it to the next one.
    RememberedSlider &remembered = clipboard.sliders[clipboard.count];
    if (!entry.channel || !rememberPath(entry, remembered)) continue;
    remembered.value = entry.value;
    ++clipboard.count;
  }
  return clipboard.count;
}

int pastePose(SliderBank *bank) {
  if (clipboard.count == 0 || !host.channels || !host.envelopes) return 0;
  followHostTime(bank);
  bank->dirty = 1;
  int keyed = 0;
  for (int i = 0; i < bank->count; ++i) {
    SliderEntry &entry = bank->entries[i];
    if (!actsOn(*bank, i)) continue;
    const RememberedSlider *remembered = entry.channel ? rememberedFor(entry) : nullptr;
    if (remembered)
      keyed += keyEntryIfChanged(bank, entry, entryEnvelope(entry), remembered->value);
  }
  return keyed;
}

int rememberedCount() { return clipboard.count; }

void clearPoseClipboard() { clipboard.count = 0; }

}  // namespace sliders
