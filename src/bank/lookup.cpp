#include "bank/lookup.h"

#include <cstring>

#include "bank/paths.h"
#include "host/services.h"
#include "util/alloc.h"

namespace sliders {

namespace {

// ---- Tables ---------------------------------------------------------------------

// Top-level groups are keyed by their name's text, items and groups by identity.
enum class KeyKind { TEXT, IDENTITY };

uint32_t textHash(const char *text) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (const unsigned char *c = reinterpret_cast<const unsigned char *>(text); *c; ++c)
    hash = (hash ^ *c) * 16777619u;
  return hash;
}

uint32_t identityHash(const void *key) {
  uint64_t x = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key));
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  return static_cast<uint32_t>(x);
}

uint32_t hashOf(const void *key, KeyKind kind) {
  return kind == KeyKind::TEXT ? textHash(static_cast<const char *>(key)) : identityHash(key);
}

bool sameKey(const void *a, const void *b, KeyKind kind) {
  if (kind == KeyKind::IDENTITY) return a == b;
  return std::strcmp(static_cast<const char *>(a), static_cast<const char *>(b)) == 0;
}

void resetTable(LookupTable &table) {
  if (table.slots != table.inlineSlots) freeBytes(table.slots);
  std::memset(table.inlineSlots, 0, sizeof table.inlineSlots);
  table.slots = table.inlineSlots;
  table.mask = LOOKUP_INLINE_SLOTS - 1;
  table.used = 0;
}

// The slot that holds key, or the empty slot where it belongs.
LookupSlot &slotFor(const LookupTable &table, const void *key, KeyKind kind) {
  uint32_t i = hashOf(key, kind) & table.mask;
  while (table.slots[i].key && !sameKey(table.slots[i].key, key, kind)) i = (i + 1) & table.mask;
  return table.slots[i];
}

// Doubles the slot count; false, leaving the table as it was, when the new
// slots cannot be allocated.
bool growTable(LookupTable &table, KeyKind kind) {
  const uint32_t oldCount = table.mask + 1;
  const std::size_t bytes = 2 * static_cast<std::size_t>(oldCount) * sizeof(LookupSlot);
  auto *slots = static_cast<LookupSlot *>(allocBytes(bytes));
  if (!slots) return false;
  std::memset(slots, 0, bytes);
  LookupSlot *old = table.slots;
  table.slots = slots;
  table.mask = 2 * oldCount - 1;
  for (uint32_t i = 0; i < oldCount; ++i)
    if (old[i].key) slotFor(table, old[i].key, kind) = old[i];
  if (old != table.inlineSlots) freeBytes(old);
  return true;
}

// Puts value under key unless the key holds one already: the first put
// wins, as the first match in host order does. False when the table is
// full and cannot grow.
bool putFirst(LookupTable &table, const void *key, void *value, KeyKind kind) {
  if (2 * (table.used + 1) > table.mask + 1 && !growTable(table, kind)) return false;
  LookupSlot &slot = slotFor(table, key, kind);
  if (slot.key) return true;
  slot = {key, value};
  ++table.used;
  return true;
}

void *valueOf(const LookupTable &table, const void *key, KeyKind kind) {
  return slotFor(table, key, kind).value;
}

// ---- Top-level groups ------------------------------------------------------------

// Nameless groups match no name, and are left out.
bool indexTopGroups(LookupTable &table) {
  for (GroupId g = host.channels->nextGroup(nullptr, nullptr); g;
       g = host.channels->nextGroup(nullptr, g)) {
    const char *name = host.channels->groupName(g);
    if (name && !putFirst(table, name, g, KeyKind::TEXT)) return false;
  }
  return true;
}

// Builds the index on first need; false when it is not available.
bool haveTopGroups(SceneLookup &lookup) {
  if (lookup.topGroupState == IndexState::NOT_BUILT) {
    resetTable(lookup.topGroups);
    const bool built = indexTopGroups(lookup.topGroups);
    lookup.topGroupState = built ? IndexState::BUILT : IndexState::UNAVAILABLE;
    if (!built) resetTable(lookup.topGroups);
  }
  return lookup.topGroupState == IndexState::BUILT;
}

GroupId indexedTopGroup(void *data, const char *name) {
  auto &lookup = *static_cast<SceneLookup *>(data);
  if (!name) return nullptr;
  if (!haveTopGroups(lookup)) return findTopGroup(name);
  return static_cast<GroupId>(valueOf(lookup.topGroups, name, KeyKind::TEXT));
}

// ---- Items ------------------------------------------------------------------------

// A filter bit per key: the top bits of the key times a 64-bit odd
// constant (Fibonacci hashing), one multiplication for each item walked.
uint32_t filterBit(const void *key) {
  constexpr int BITS = 12;
  static_assert(ASKED_FILTER_BITS == 1 << BITS);
  const uint64_t x = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key));
  return static_cast<uint32_t>((x * 0x9e3779b97f4a7c15ull) >> (64 - BITS));
}

void markAsked(ItemAnswers &answers, const void *key) {
  const uint32_t bit = filterBit(key);
  answers.asked[bit / 64] |= uint64_t{1} << (bit % 64);
}

bool mayBeAsked(const ItemAnswers &answers, const void *key) {
  const uint32_t bit = filterBit(key);
  return (answers.asked[bit / 64] >> (bit % 64)) & 1;
}

void startAnswers(ItemAnswers &answers) {
  if (answers.groups.slots) return;
  resetTable(answers.groups);
  resetTable(answers.items);
  std::memset(answers.asked, 0, sizeof answers.asked);
}

// Puts key as asked, with no answer yet. What is asked after the walk is
// left to the per-slider walk.
void ask(ItemAnswers &answers, LookupTable &table, const void *key) {
  if (answers.unavailable || answers.walked) return;
  startAnswers(answers);
  const uint32_t before = table.used;
  if (!putFirst(table, key, nullptr, KeyKind::IDENTITY)) {
    answers.unavailable = true;
    return;
  }
  answers.unmet += table.used - before;
  markAsked(answers, key);
}

// Lists every group of the channel's chain that findChannelItem may try.
ItemId askGroup(void *data, GroupId group) {
  auto &answers = *static_cast<ItemAnswers *>(data);
  ask(answers, answers.groups, group);
  return nullptr;
}

// Answers key with item when key was asked and has no answer yet.
void meet(ItemAnswers &answers, LookupTable &table, const void *key, ItemId item) {
  if (!key || !mayBeAsked(answers, key)) return;
  LookupSlot &slot = slotFor(table, key, KeyKind::IDENTITY);
  if (slot.key && !slot.value) {
    slot.value = item;
    --answers.unmet;
  }
}

// Records the first item met for each asked group and every asked item;
// stops once nothing asked is left unmet.
bool answerFromItem(void *data, ItemId item) {
  auto &answers = *static_cast<ItemAnswers *>(data);
  meet(answers, answers.groups, host.items->chanGroup(item), item);
  if (answers.items.used > 0) meet(answers, answers.items, item, item);
  return answers.unmet > 0;
}

// The walk, made once at the first answer; false when the answers are unavailable.
bool haveAnswers(ItemAnswers &answers) {
  if (answers.unavailable) return false;
  startAnswers(answers);
  if (!answers.walked && answers.unmet > 0) visitItems(answerFromItem, &answers);
  answers.walked = true;
  return true;
}

// The item found for an asked group; the per-slider walk for any other.
ItemId answeredGroupItem(void *data, GroupId group) {
  auto &answers = *static_cast<ItemAnswers *>(data);
  const LookupSlot &slot = slotFor(answers.groups, group, KeyKind::IDENTITY);
  return slot.key ? static_cast<ItemId>(slot.value) : findGroupItem(group);
}

}  // namespace

void endLookup(SceneLookup &lookup) {
  if (lookup.topGroupState != IndexState::NOT_BUILT) resetTable(lookup.topGroups);
  lookup.topGroupState = IndexState::NOT_BUILT;
}

ChannelId lookupPath(SceneLookup &lookup, const char *const path[], int count) {
  return resolvePathWith(path, count, indexedTopGroup, &lookup);
}

void endAnswers(ItemAnswers &answers) {
  if (answers.groups.slots) {
    resetTable(answers.groups);
    resetTable(answers.items);
    std::memset(answers.asked, 0, sizeof answers.asked);
  }
  answers.unmet = 0;
  answers.walked = false;
  answers.unavailable = false;
}

void askChannelItem(ItemAnswers &answers, ChannelId channel) {
  findChannelItemWith(channel, askGroup, &answers);
}

void askItemInScene(ItemAnswers &answers, ItemId item) {
  if (item) ask(answers, answers.items, item);
}

ItemId answerChannelItem(ItemAnswers &answers, ChannelId channel) {
  if (!channel) return nullptr;
  if (!haveAnswers(answers)) return findChannelItem(channel);
  return findChannelItemWith(channel, answeredGroupItem, &answers);
}

bool answerItemInScene(ItemAnswers &answers, ItemId item) {
  if (!item) return false;
  if (!haveAnswers(answers)) return itemInScene(item);
  const LookupSlot &slot = slotFor(answers.items, item, KeyKind::IDENTITY);
  return slot.key ? slot.value != nullptr : itemInScene(item);
}

void askItemOwns(ItemAnswers &answers, ItemId item, ChannelId channel) {
  if (!item || !channel) return;
  askItemInScene(answers, item);
  askChannelItem(answers, channel);
}

bool answerItemOwns(ItemAnswers &answers, ItemId item, ChannelId channel) {
  return item && channel && answerItemInScene(answers, item) &&
         answerChannelItem(answers, channel) == item;
}

}  // namespace sliders
