// The reference host's scene: items, the channel-group tree, channels and
// their envelopes, and the events that changes to them raise.
//
// Handles are small numbers (index + 1) cast to the interface's opaque
// types, so they fit in 32 bits and are never reused within one scene.
// Item identifiers are derived from the item's type and index, so a saved
// identifier names the same item after a reload; deleting an item moves the
// later items of its type up, and they take new identifiers.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/api.h"
#include "simhost/scene/envelope.h"

namespace simhost {

struct Subscription {
  ChannelEventFunc func;
  void *data;
};

struct ChannelRecord {
  std::optional<std::string> name;  // a channel may have no name
  int type = CHANNEL_TYPE_NUMBER;
  GroupId group = nullptr;
  EnvelopeId envelope = nullptr;  // none for a channel without envelope
  bool alive = true;
  std::size_t slot = 0;  // position in its group's channel list
  std::vector<Subscription> subscribers;
};

struct GroupRecord {
  std::optional<std::string> name;
  GroupId parent = nullptr;  // none only for the outermost group
  std::vector<GroupId> groups;
  std::vector<ChannelId> channels;
  std::size_t slot = 0;  // position in its parent's group list
  bool alive = true;     // false once its item was deleted
};

// 64 bytes on 64-bit hosts, a cache line per item the module walks.
struct ItemRecord {
  std::string name;
  ItemId id = nullptr;
  ItemId parent = nullptr;  // the object of a bone; none otherwise
  GroupId group = nullptr;
  int type = ITEM_OBJECT;
  uint32_t slot = 0;  // position in its list (objects, lights, cameras, an object's bones)
};

// Names of the nine motion channels every item gets, in order; the three
// rotations are angle channels.
extern const char *const MOTION_CHANNELS[9];

// What a new item's motion channel of the name MOTION_CHANNELS[index] is
// like: its type, and whether its envelope starts with a key (the scales
// hold 1 at time 0).
struct MotionChannelModel {
  int type;
  bool keyed;
};
inline MotionChannelModel motionChannelModel(std::size_t index) {
  if (index < 3) return {CHANNEL_TYPE_DISTANCE, false};
  if (index < 6) return {CHANNEL_TYPE_ANGLE, false};
  return {CHANNEL_TYPE_NUMBER, true};
}

class Scene {
 public:
  Scene();
  Scene(const Scene &) = delete;
  Scene &operator=(const Scene &) = delete;

  // ---- Building -------------------------------------------------------------
  // Items get a top-level group named after them (a bone's group sits under
  // its object's group) holding the nine motion channels.
  ItemId addObject(std::string_view name);
  ItemId addBone(ItemId object, std::string_view name);
  ItemId addLight(std::string_view name);
  ItemId addCamera(std::string_view name);
  // A group under parent (none: a top-level group); a none name makes a nameless group.
  GroupId addGroup(GroupId parent, const char *name);
  // A channel with a fresh envelope (or none when withEnvelope is false); a
  // none group makes a channel that belongs to no group and is listed nowhere.
  ChannelId addChannel(GroupId group, const char *name, int type, bool withEnvelope = true);

  // ---- Changes that raise events ----------------------------------------------
  void renameChannel(ChannelId channel, const char *name);  // code 9 to its subscribers
  void renameGroup(GroupId group, const char *name);        // code 9 for every channel below
  void deleteChannel(ChannelId channel);                    // code 0, then it is gone
  void renameItem(ItemId item, std::string_view name);      // renames its group too
  // Deletes an item as the user does; an object takes its bones along. Every
  // channel in their groups goes away first (code 0 to its subscribers),
  // then the groups. The items after the deleted ones move up in their
  // type's order, and since identifiers derive from type and index they get
  // new ones. Returns the identifier changes in the order a handler can
  // apply them one after another: each deleted item to none first, then
  // (old, new) by rising old identifier, so no pair's old identifier is an
  // earlier pair's new one. Empty for no such item.
  std::vector<std::pair<ItemId, ItemId>> deleteItem(ItemId item);

  // ---- Looking things up ------------------------------------------------------
  GroupId outermostGroup() const { return GroupId(1); }
  // Slash-joined names from a top-level group down, "Head/Jaw/Rotation.P";
  // none when nothing matches (first match in host order at each level).
  ChannelId findChannel(std::string_view path) const;
  GroupId findGroup(std::string_view path) const;
  ItemId findItem(std::string_view name) const;
  // The slash-joined path of a channel (the outermost group left out).
  std::string channelPath(ChannelId channel) const;

  const ChannelRecord *channel(ChannelId id) const;  // none for a bad or deleted handle
  const GroupRecord *group(GroupId id) const;
  const ItemRecord *item(ItemId id) const;
  Envelope *envelope(EnvelopeId id);
  const Envelope *envelope(EnvelopeId id) const;
  EnvelopeId channelEnvelope(ChannelId id) const;

  const std::vector<ItemId> &objects() const { return objects_; }
  const std::vector<ItemId> &lights() const { return lights_; }
  const std::vector<ItemId> &cameras() const { return cameras_; }
  const std::vector<ItemId> &bones(ItemId object) const;
  std::size_t groupCount() const { return groups_.size(); }
  // Counts every change of the items, groups and channels (made, renamed,
  // deleted); the keys of envelopes are no part of it.
  std::uint64_t structureRevision() const { return structureRevision_; }
  // Told of every envelope's keys before they change (see KeyJournal).
  KeyJournal &journal() { return journal_; }
  const KeyJournal &journal() const { return journal_; }
  std::size_t channelCount() const { return channels_.size(); }

  // ---- What the "Channel Info 2" and "LW Item Info 4" services answer ---------
  GroupId nextGroup(GroupId parent, GroupId previous) const;
  ChannelId nextChannel(GroupId group, ChannelId previous) const;
  const char *groupName(GroupId group) const;
  const char *channelName(ChannelId channel) const;
  GroupId groupParent(GroupId group) const;
  GroupId channelParent(ChannelId channel) const;
  int channelType(ChannelId channel) const;
  int setChannelEvent(ChannelId channel, ChannelEventFunc func, void *data);
  std::size_t subscriberCount(ChannelId channel) const;

  ItemId firstItem(int type, ItemId parent) const;
  ItemId nextItem(ItemId item) const;
  ItemId itemParent(ItemId item) const;
  int itemType(ItemId item) const;  // -1 for no item
  const char *itemName(ItemId item) const;
  GroupId itemGroup(ItemId item) const;

 private:
  ItemId addItem(int type, ItemId parent, std::string_view name, GroupId parentGroup);
  void notify(ChannelId channel, int code);
  void notifyBelow(GroupId group, int code);
  void deleteGroup(GroupId group);
  void markGroupDead(GroupId group);
  std::map<ItemId, ItemId> renumberItems(const std::vector<ItemId> &gone);
  std::vector<ItemId> *itemList(int type, ItemId object);
  ChannelRecord *liveChannel(ChannelId id);
  GroupRecord *groupRecord(GroupId id);
  ItemRecord *itemRecord(ItemId id);
  std::vector<ItemRecord> *itemsOfType(int type);
  void collectChannels(GroupId group, std::vector<ChannelId> &out) const;
  GroupId childGroup(GroupId parent, std::string_view name) const;

  // Made before the envelopes, which hold on to it, and gone after them.
  KeyJournal journal_;
  // Deques keep records at their addresses while the scene grows. Item
  // records are renumbered when items are deleted, so nothing holds on to
  // them; they sit in plain arrays, which the item walk reads in order.
  std::deque<GroupRecord> groups_;
  std::deque<ChannelRecord> channels_;
  std::deque<Envelope> envelopes_;
  std::vector<ItemRecord> objectItems_, lightItems_, cameraItems_, boneItems_;
  std::vector<ItemId> objects_, lights_, cameras_;
  std::vector<std::vector<ItemId>> bonesOf_;  // by object slot
  std::uint64_t structureRevision_ = 0;
};

}  // namespace simhost
