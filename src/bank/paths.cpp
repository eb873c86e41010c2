#include "bank/paths.h"

#include <cstring>

#include "host/services.h"
#include "util/alloc.h"

namespace sliders {

namespace {

// A missing name equals nothing, not even another missing name.
bool sameName(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// Appends a copy of name unless the path is full or the copy fails.
void appendName(char *path[], int &stored, const char *name) {
  if (stored >= MAX_PATH_NAMES) return;
  char *copy = copyText(name);
  if (copy) path[stored++] = copy;
}

// The first child group of parent (none: a top-level group) named name.
GroupId findChildGroup(GroupId parent, const char *name) {
  for (GroupId g = host.channels->nextGroup(parent, nullptr); g;
       g = host.channels->nextGroup(parent, g)) {
    if (sameName(host.channels->groupName(g), name)) return g;
  }
  return nullptr;
}

ChannelId findGroupChannel(GroupId group, const char *name) {
  for (ChannelId c = host.channels->nextChannel(group, nullptr); c;
       c = host.channels->nextChannel(group, c)) {
    if (sameName(host.channels->channelName(c), name)) return c;
  }
  return nullptr;
}

GroupId walkTopGroups(void *, const char *name) { return findTopGroup(name); }

ItemId walkItems(void *, GroupId group) { return findGroupItem(group); }

bool visitItemList(ItemVisitor visit, void *data, int itemType, ItemId parent) {
  for (ItemId item = host.items->first(itemType, parent); item; item = host.items->next(item)) {
    if (!visit(data, item)) return false;
  }
  return true;
}

// What findGroupItem and itemInScene look for, and what they found.
struct ItemSearch {
  GroupId group;
  ItemId item;
};

bool isNotGroupOwner(void *data, ItemId item) {
  auto *search = static_cast<ItemSearch *>(data);
  if (host.items->chanGroup(item) != search->group) return true;
  search->item = item;
  return false;
}

bool isNotSearchedItem(void *data, ItemId item) {
  return item != static_cast<const ItemSearch *>(data)->item;
}

// Number of names a path records for group and the groups above it: all
// of them less the host's outermost group, unless group is the outermost.
int recordedLevels(GroupId group) {
  int depth = 0;
  for (GroupId g = group; g; g = host.channels->groupParent(g)) ++depth;
  return depth > 1 ? depth - 1 : depth;
}

// Resolves the group levels and the channel name of names under current
// (none: the top level, searched through topGroupNamed): each level is
// searched among the children of the last matched group, and unmatched
// levels other than the last are passed over. With one name there is no
// group level, and the channel is searched in current itself.
ChannelId resolveBelow(GroupId current, const char *const names[], int count,
                       TopGroupFinder topGroupNamed, void *data) {
  bool lastLevelMatched = count == 1;
  for (int i = 0; i <= count - 2; ++i) {
    GroupId match =
        current ? findChildGroup(current, names[i]) : topGroupNamed(data, names[i]);
    lastLevelMatched = match != nullptr;
    if (match) current = match;
  }
  if (!lastLevelMatched) return nullptr;
  return findGroupChannel(current, names[count - 1]);
}

}  // namespace

int recordedGroupCount(ChannelId channel) {
  return recordedLevels(host.channels->channelParent(channel));
}

GroupId groupAbove(GroupId group, int steps) {
  for (int i = 0; i < steps && group; ++i) group = host.channels->groupParent(group);
  return group;
}

int capturePath(ChannelId channel, char *path[MAX_PATH_NAMES + 1]) {
  int recorded = recordedGroupCount(channel);
  GroupId own = host.channels->channelParent(channel);
  int stored = 0;
  for (int k = recorded - 1; k >= 0 && stored < MAX_PATH_NAMES; --k) {
    appendName(path, stored, host.channels->groupName(groupAbove(own, k)));
  }
  appendName(path, stored, host.channels->channelName(channel));
  path[stored] = nullptr;
  return stored;
}

void freePath(char *path[], int count) {
  for (int i = 0; i < count; ++i) {
    freeBytes(path[i]);
    path[i] = nullptr;
  }
}

ChannelId resolvePath(const char *const path[], int count) {
  return resolvePathWith(path, count, walkTopGroups, nullptr);
}

ChannelId resolvePathWith(const char *const path[], int count, TopGroupFinder topGroupNamed,
                          void *data) {
  if (count < 2) return nullptr;
  return resolveBelow(nullptr, path, count, topGroupNamed, data);
}

ChannelId resolvePathUnderItem(ItemId item, const char *const path[], int count) {
  GroupId itemGroup = item ? host.items->chanGroup(item) : nullptr;
  if (!itemGroup) return nullptr;
  const int itemLevels = recordedLevels(itemGroup);
  if (count <= itemLevels) return nullptr;
  for (int i = 0; i < itemLevels; ++i) {
    GroupId level = groupAbove(itemGroup, itemLevels - 1 - i);
    if (!sameName(host.channels->groupName(level), path[i])) return nullptr;
  }
  return resolveBelow(itemGroup, path + itemLevels, count - itemLevels, walkTopGroups, nullptr);
}

GroupId findTopGroup(const char *name) { return findChildGroup(nullptr, name); }

bool sameChannel(ChannelId a, ChannelId b) {
  if (a == b) return true;
  if (!a || !b) return false;
  const ChannelInfo *channels = host.channels;
  if (!sameName(channels->channelName(a), channels->channelName(b))) return false;
  GroupId ga = channels->channelParent(a);
  GroupId gb = channels->channelParent(b);
  while (ga && gb) {
    if (ga == gb) return true;
    if (!sameName(channels->groupName(ga), channels->groupName(gb))) return false;
    ga = channels->groupParent(ga);
    gb = channels->groupParent(gb);
  }
  return !ga && !gb;
}

const char *itemOwnerName(ItemId item) {
  while (item && host.items->type(item) == ITEM_BONE) item = host.items->parent(item);
  return item ? host.items->name(item) : nullptr;
}

ItemId findGroupItem(GroupId group) {
  ItemSearch search{group, nullptr};
  visitItems(isNotGroupOwner, &search);
  return search.item;
}

ItemId findChannelItem(ChannelId channel) { return findChannelItemWith(channel, walkItems, nullptr); }

ItemId findChannelItemWith(ChannelId channel, GroupItemFinder findItem, void *data) {
  if (!channel) return nullptr;
  GroupId own = host.channels->channelParent(channel);
  if (!own) return nullptr;
  if (ItemId item = findItem(data, own)) return item;
  for (GroupId g = host.channels->groupParent(own); g && host.channels->groupParent(g);
       g = host.channels->groupParent(g)) {
    if (ItemId item = findItem(data, g)) return item;
  }
  return nullptr;
}

bool visitItems(ItemVisitor visit, void *data) {
  for (ItemId object = host.items->first(ITEM_OBJECT, nullptr); object;
       object = host.items->next(object)) {
    if (!visit(data, object) || !visitItemList(visit, data, ITEM_BONE, object)) return false;
  }
  return visitItemList(visit, data, ITEM_LIGHT, nullptr) &&
         visitItemList(visit, data, ITEM_CAMERA, nullptr);
}

bool itemInScene(ItemId item) {
  ItemSearch search{nullptr, item};
  return item && !visitItems(isNotSearchedItem, &search);
}

}  // namespace sliders
