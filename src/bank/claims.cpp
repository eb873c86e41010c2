#include "bank/claims.h"

#include <cstring>

#include "bank/binding.h"
#include "bank/lookup.h"
#include "bank/pairs.h"
#include "bank/paths.h"
#include "host/services.h"
#include "util/alloc.h"

namespace sliders {

namespace {

// How strongly a slider claims the channel it reaches.
enum class Claim : uint8_t {
  NONE,
  OWN_ITEM,  // its stored item is its own and owns the channel
  BY_NAMES,  // its path's names resolve to the channel
  FALLBACK,  // the channel its item owns under the path with the item's name first
};

constexpr Claim STRONGEST_FIRST[] = {Claim::OWN_ITEM, Claim::BY_NAMES, Claim::FALLBACK};

// What the path look-ups found for an unbound slider, before the walk over
// the items tells the owners.
struct Found {
  Claim claim;          // an own item still has to be found in the scene
  ChannelId byPath;     // what the path (for FALLBACK: the renamed path) resolves to
  ChannelId underItem;  // what the same names give under the item's own group
};

// The channel a slider claims and the item it takes with it.
struct Reach {
  Claim claim;
  ChannelId channel;
  ItemId owner;
};

// A missing name equals nothing.
bool sameName(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// Adds the channel the names give under the item's own group, and asks for
// the owners of both and the item's presence, for the one walk over the items.
Found withUnderItem(Claim claim, ItemId item, const char *const names[], int count,
                    ChannelId byPath, ItemAnswers &answers) {
  const ChannelId underItem = resolvePathUnderItem(item, names, count);
  askItemInScene(answers, item);
  askChannelItem(answers, byPath);
  askItemOwns(answers, item, underItem);
  return {claim, byPath, underItem};
}

// Resolves what the slider may claim; the owners are asked for, to be
// answered by one walk over the items for the whole bank.
Found findFor(const SliderEntry &entry, Fallback fallback, SceneLookup &lookup,
              ItemAnswers &answers) {
  const ChannelId byPath = lookupPath(lookup, entry.path, entry.pathCount);
  const char *itemName = entry.item ? itemOwnerName(entry.item) : nullptr;
  if (entry.pathCount >= 1 && sameName(itemName, entry.path[0]))
    return withUnderItem(Claim::OWN_ITEM, entry.item, entry.path, entry.pathCount, byPath,
                         answers);
  if (byPath) {
    askChannelItem(answers, byPath);
    return {Claim::BY_NAMES, byPath, nullptr};
  }
  if (fallback == Fallback::OFF || !itemName || entry.pathCount < 1) return {};
  // The renamed path is only looked up here; the slider's own first name is
  // replaced when the claim is granted.
  const char *renamed[MAX_PATH_NAMES + 1] = {};
  for (int i = 0; i < entry.pathCount && i < MAX_PATH_NAMES; ++i) renamed[i] = entry.path[i];
  renamed[0] = itemName;
  return withUnderItem(Claim::FALLBACK, entry.item, renamed, entry.pathCount,
                       lookupPath(lookup, renamed, entry.pathCount), answers);
}

// The channel that the item owns among those found: the one the names
// resolve to, else the one they give under the item's own group.
ChannelId ownedByItem(ItemAnswers &answers, ItemId item, const Found &found) {
  if (answerItemOwns(answers, item, found.byPath)) return found.byPath;
  if (answerItemOwns(answers, item, found.underItem)) return found.underItem;
  return nullptr;
}

// An item of the path's first name that is not in the scene is not the
// slider's own: its names decide.
Reach reachOf(const SliderEntry &entry, const Found &found, ItemAnswers &answers) {
  switch (found.claim) {
    case Claim::OWN_ITEM:
      if (answerItemInScene(answers, entry.item))
        return {Claim::OWN_ITEM, ownedByItem(answers, entry.item, found), entry.item};
      if (!found.byPath) return {};
      return {Claim::BY_NAMES, found.byPath, answerChannelItem(answers, found.byPath)};
    case Claim::BY_NAMES:
      return {Claim::BY_NAMES, found.byPath, answerChannelItem(answers, found.byPath)};
    case Claim::FALLBACK:
      return {Claim::FALLBACK, ownedByItem(answers, entry.item, found), entry.item};
    case Claim::NONE:
      break;
  }
  return {};
}

// Puts the item's current name in place of the path's first name; false
// when the copy cannot be made, leaving the path as it was.
bool renameFirstPathName(SliderEntry &entry) {
  char *copy = copyText(itemOwnerName(entry.item));
  if (!copy) return false;
  freeBytes(entry.path[0]);
  entry.path[0] = copy;
  return true;
}

// Returns whether the slider's path was renamed.
bool grant(SliderBank *bank, int index, const Reach &reach) {
  SliderEntry &entry = bank->entries[index];
  if (reach.claim == Claim::FALLBACK && !renameFirstPathName(entry)) return false;
  const bool renamed = reach.claim == Claim::FALLBACK;
  if (!reach.channel || isHeldByAnotherSlider(bank, index, reach.channel)) return renamed;
  entry.channel = reach.channel;
  entry.item = reach.owner;
  host.channels->setChannelEvent(reach.channel, channelEvent, bank);
  if (renamed) refreshDefaultLabel(bank, index);
  return renamed;
}

}  // namespace

void bindUnboundSliders(SliderBank *bank, Fallback fallback) {
  SceneLookup lookup{};
  ItemAnswers answers{};
  Found found[MAX_SLIDERS] = {};
  for (int i = 0; i < bank->count; ++i)
    if (!bank->entries[i].channel) found[i] = findFor(bank->entries[i], fallback, lookup, answers);
  Reach reach[MAX_SLIDERS] = {};
  for (int i = 0; i < bank->count; ++i)
    if (found[i].claim != Claim::NONE) reach[i] = reachOf(bank->entries[i], found[i], answers);
  bool renamed = false;
  for (Claim claim : STRONGEST_FIRST)
    for (int i = 0; i < bank->count; ++i)
      if (reach[i].claim == claim) renamed = grant(bank, i, reach[i]) || renamed;
  if (renamed) findPartners(bank);
  endAnswers(answers);
  endLookup(lookup);
}

}  // namespace sliders
