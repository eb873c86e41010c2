// Channel paths: a slider names its channel by the chain of group names
// from below the outermost group down to the channel's own name, so that
// the channel can be found again in a scene loaded anew. Also finds the
// scene item that owns a channel.
#pragma once

#include "bank/bank.h"
#include "host/api.h"

namespace sliders {

// Number of group names a path of the channel records: the groups from its
// own group outward, less the host's outermost group unless that is its own.
int recordedGroupCount(ChannelId channel);

// The group steps levels above group (0: group itself), or none.
GroupId groupAbove(GroupId group, int steps);

// Stores heap copies of the channel's group names (outermost recorded group
// first) and its own name into empty slots; at most MAX_PATH_NAMES names,
// a name that cannot be copied is left out. Ends the names with an empty
// slot and returns how many were stored.
int capturePath(ChannelId channel, char *path[MAX_PATH_NAMES + 1]);

// Frees every name among the first count slots and empties those slots.
void freePath(char *path[], int count);

// The live channel the path names, or none: each group level is searched
// among the children of the last matched group, first match in host order,
// exact byte comparison; unmatched levels other than the last are passed over.
ChannelId resolvePath(const char *const path[], int count);

// The channel the path names under the item's own channel group: the
// path's first names must be those of the groups from below the outermost
// one down to the item's group (for a bone, its object's group and its own),
// and the names after them are resolved under that group as resolvePath
// resolves a path under the top level. Tells apart items of one name, whose
// channels carry equal paths. None when the item has no group, the names
// differ or nothing matches.
ChannelId resolvePathUnderItem(ItemId item, const char *const path[], int count);

// Finds the first top-level group named name (none: no such group), with
// the data given beside it; a lookup made once per host call stands in for
// the walk here.
using TopGroupFinder = GroupId (*)(void *data, const char *name);

// resolvePath with top-level groups found through topGroupNamed; levels below
// a matched group are walked as resolvePath does.
ChannelId resolvePathWith(const char *const path[], int count, TopGroupFinder topGroupNamed,
                          void *data);

// The first top-level group named name, by a walk in host order; none when
// no group has that name (a missing name matches nothing).
GroupId findTopGroup(const char *name);

// Whether two channels are the same or carry equal names along their group chains.
bool sameChannel(ChannelId a, ChannelId b);

// Host-owned name of the item, or of the object that holds a bone; none
// when a bone has no such object.
const char *itemOwnerName(ItemId item);

// The item whose channel group is group: objects each followed by their
// bones, then lights, then cameras; none when no item has it.
ItemId findGroupItem(GroupId group);

// The item that owns the channel: the one whose group lies nearest above it.
ItemId findChannelItem(ChannelId channel);

// Finds the item of a group as findGroupItem does, with the data given beside it.
using GroupItemFinder = ItemId (*)(void *data, GroupId group);

// findChannelItem with each group's item found through findItem.
ItemId findChannelItemWith(ChannelId channel, GroupItemFinder findItem, void *data);

// Calls visit with every item of the scene in the order findGroupItem
// searches them (objects each followed by their bones, then lights, then
// cameras) until visit returns false; false when it stopped early.
using ItemVisitor = bool (*)(void *data, ItemId item);
bool visitItems(ItemVisitor visit, void *data);

// Whether the host lists the item among the scene's items.
bool itemInScene(ItemId item);

}  // namespace sliders
