// Scene look-ups for one host call that binds many sliders: a time event
// re-binding unbound sliders, a bank load. Instead of walking the host's
// top-level groups for every path and all of its items for every owner, the
// call indexes the top-level groups by name once, and finds the owners of
// all its channels in one walk over the items; both are dropped when the
// call ends, since the scene may change between host calls. The answers are
// those of resolvePath, findChannelItem and itemInScene (first in host order
// wins); when memory cannot be allocated, those walks answer instead.
#pragma once

#include <cstdint>

#include "host/api.h"

namespace sliders {

// One slot of an open-addressing table; an empty slot has no key.
struct LookupSlot {
  const void *key;
  void *value;
};

// Slots held in the table itself serve scenes of up to half as many
// entries without an allocation.
constexpr int LOOKUP_INLINE_SLOTS = 64;

// Keys mapped to the first value put under them.
struct LookupTable {
  LookupSlot *slots;  // inlineSlots or a heap block
  uint32_t mask;      // slot count - 1; the count is a power of two
  uint32_t used;
  LookupSlot inlineSlots[LOOKUP_INLINE_SLOTS];
};

enum class IndexState : uint8_t { NOT_BUILT, BUILT, UNAVAILABLE };

// The top-level groups by name, indexed on first need. Start with
// SceneLookup lookup{}; end with endLookup.
struct SceneLookup {
  LookupTable topGroups;  // top-level group name -> first group of that name
  IndexState topGroupState;
};

// Frees what the lookup allocated; it may be used again afterwards.
void endLookup(SceneLookup &lookup);

// resolvePath of the path.
ChannelId lookupPath(SceneLookup &lookup, const char *const path[], int count);

// Bits of the filter of asked keys in ItemAnswers.
constexpr int ASKED_FILTER_BITS = 4096;

// Owners of channels and the presence of items, for many sliders at once:
// each is asked first, then one walk over the scene's items, made at the
// first answer, serves them all; it ends early once every asked group and
// item has been met. Memory grows with what is asked, not with the scene.
// Start with ItemAnswers answers{}; end with endAnswers.
struct ItemAnswers {
  LookupTable groups;  // a group on an asked channel's chain -> the first item whose group it is
  LookupTable items;   // an asked item -> itself once the walk has met it
  // A bit set for every asked group and item, at a hash of it. Nearly
  // every item the walk meets was not asked about, and a clear bit turns
  // it away without probing the tables.
  uint64_t asked[ASKED_FILTER_BITS / 64];
  uint32_t unmet;      // asked groups and items the walk has not met yet
  bool walked;
  bool unavailable;  // a table could not grow: each answer walks the items itself
};

void endAnswers(ItemAnswers &answers);

// Asks for findChannelItem of the channel (none: nothing to ask).
void askChannelItem(ItemAnswers &answers, ChannelId channel);

// Asks for itemInScene of the item (none: nothing to ask).
void askItemInScene(ItemAnswers &answers, ItemId item);

// findChannelItem of the channel; groups not asked about are looked up by
// the per-slider walk.
ItemId answerChannelItem(ItemAnswers &answers, ChannelId channel);

// itemInScene of the item; an item not asked about is looked up by the walk.
bool answerItemInScene(ItemAnswers &answers, ItemId item);

// Asks for answerItemOwns of the item and the channel (either none: nothing to ask).
void askItemOwns(ItemAnswers &answers, ItemId item, ChannelId channel);

// Whether the item is in the scene and owns the channel (findChannelItem).
bool answerItemOwns(ItemAnswers &answers, ItemId item, ChannelId channel);

}  // namespace sliders
