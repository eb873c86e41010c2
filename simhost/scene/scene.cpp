#include "simhost/scene/scene.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <stdexcept>

namespace simhost {

// The order is tied to motionChannelModel, which decides by index: 4, Rotation.P, makes an angle
// channel, and 6, Scale.X, a number channel with a starting key.
const char *const MOTION_CHANNELS[9] = {
    "Position.X", "Position.Y", "Position.Z", "Rotation.H", "Rotation.P",
    "Rotation.B", "Scale.X",    "Scale.Y",    "Scale.Z",
};

namespace {

// Handles are index + 1 in the record list they name.
template <typename Handle>
Handle handleOf(std::size_t index) {
  // Adding 1 keeps null free to mean none. Record 0 gets handle 1, the fixed value
  // outermostGroup() returns.
  return reinterpret_cast<Handle>(static_cast<uintptr_t>(index + 1));
}

// A null handle would wrap round to the largest size_t, so callers test for null first or pass
// handles taken from a list.
template <typename Handle>
std::size_t indexOf(Handle handle) {
  return static_cast<std::size_t>(reinterpret_cast<uintptr_t>(handle)) - 1;
}

// Item identifiers carry the type in the top byte and index + 1 below.
ItemId itemIdOf(int type, std::size_t index) {
  // Type 2 at index 4 gives 3 << 24 | 5 = 0x03000005. The index + 1 has to fit in 24 bits, or it
  // would run into the type byte.
  return reinterpret_cast<ItemId>(static_cast<uintptr_t>(type + 1) << 24 | (index + 1));
}

// 0x03000005 >> 24 is 3, so the type is 2. A null identifier gives -1.
int itemTypeOf(ItemId id) { return static_cast<int>(reinterpret_cast<uintptr_t>(id) >> 24) - 1; }

// 0x03000005 keeps 5 in its low bits, so the index is 4. Low bits of 0 wrap to the largest size_t,
// which the bounds check in itemRecord turns away.
std::size_t itemIndexOf(ItemId id) {
  return static_cast<std::size_t>(reinterpret_cast<uintptr_t>(id) & 0xFFFFFF) - 1;
}

// Rejects null and out-of-range handles but does not look at the alive flag; liveChannel and
// groupRecord add that test.
template <typename Record, typename Handle>
Record *recordAt(std::deque<Record> &records, Handle handle) {
  if (!handle) return nullptr;
  const std::size_t index = indexOf(handle);
  return index < records.size() ? &records[index] : nullptr;
}

// The pointer leads into the stored string and holds only until the name changes. Null means
// nameless, which differs from an empty name.
const char *nameOf(const std::optional<std::string> &name) {
  return name ? name->c_str() : nullptr;
}

// The new string is built before the field changes, so name may point into the field itself, as
// when a channel is renamed to its own channelName().
void assignName(std::optional<std::string> &field, const char *name) {
  field = name ? std::optional<std::string>(name) : std::nullopt;
}

// A nameless record matches nothing, not even an empty wanted name.
bool named(const std::optional<std::string> &name, std::string_view wanted) {
  return name && *name == wanted;
}

// Renumbers the slots of the elements from first on after an erase.
template <typename Handle, typename Records>
void renumberSlots(const std::vector<Handle> &list, std::size_t first, Records &records) {
  // Erasing position 1 from a list of three leaves the old third element at position 1, so its
  // slot goes from 2 to 1.
  for (std::size_t i = first; i < list.size(); ++i) records[indexOf(list[i])].slot = i;
}

}  // namespace

// The outermost group has to be the first record, since its handle is fixed at 1. Its parent stays
// null.
Scene::Scene() {
  groups_.emplace_back();
  groups_.back().name = "Scene";
}

// ---- Building -----------------------------------------------------------------

ItemId Scene::addObject(std::string_view name) {
  const ItemId id = addItem(ITEM_OBJECT, nullptr, name, nullptr);
  // Keeps bonesOf_ in step with objectItems_: itemList uses an object's record index to find its
  // bone list.
  bonesOf_.emplace_back();
  return id;
}

ItemId Scene::addBone(ItemId object, std::string_view name) {
  const ItemRecord *owner = item(object);
  if (!owner || owner->type != ITEM_OBJECT) throw std::invalid_argument("a bone needs an object");
  return addItem(ITEM_BONE, object, name, owner->group);
}

ItemId Scene::addLight(std::string_view name) {
  return addItem(ITEM_LIGHT, nullptr, name, nullptr);
}

ItemId Scene::addCamera(std::string_view name) {
  return addItem(ITEM_CAMERA, nullptr, name, nullptr);
}

ItemId Scene::addItem(int type, ItemId parent, std::string_view name, GroupId parentGroup) {
  // addGroup takes a terminated string, which a string_view does not promise, hence the copy.
  const std::string text(name);
  ItemRecord record;
  record.name = text;
  record.type = type;
  record.parent = parent;
  record.group = addGroup(parentGroup, text.c_str());
  for (std::size_t i = 0; i < std::size(MOTION_CHANNELS); ++i) {
    const MotionChannelModel model = motionChannelModel(i);
    const ChannelId channel = addChannel(record.group, MOTION_CHANNELS[i], model.type);
    // addChannel makes an envelope unless told otherwise, so there is one to dereference here.
    if (model.keyed) envelope(channelEnvelope(channel))->set(0, 1);
  }

  // The identifier comes from the size before the push, so it names the place the record is about
  // to take.
  std::vector<ItemRecord> &records = *itemsOfType(type);
  record.id = itemIdOf(type, records.size());
  // Slot and record index differ for bones. If five bones exist and the object owns one of them,
  // the new bone has index 5 but slot 1.
  std::vector<ItemId> &list = *itemList(type, parent);
  record.slot = static_cast<uint32_t>(list.size());
  list.push_back(record.id);
  records.push_back(record);
  return record.id;
}

GroupId Scene::addGroup(GroupId parent, const char *name) {
  GroupRecord *owner = groupRecord(parent ? parent : outermostGroup());
  if (!owner) throw std::invalid_argument("no such parent group");
  const GroupId id = handleOf<GroupId>(groups_.size());
  owner->groups.push_back(id);

  GroupRecord record;
  assignName(record.name, name);
  record.parent = parent ? parent : outermostGroup();
  record.slot = owner->groups.size() - 1;
  groups_.push_back(std::move(record));
  ++structureRevision_;
  return id;
}

ChannelId Scene::addChannel(GroupId group, const char *name, int type, bool withEnvelope) {
  const ChannelId id = handleOf<ChannelId>(channels_.size());
  ChannelRecord record;
  assignName(record.name, name);
  record.type = type;
  if (group) {
    GroupRecord *owner = groupRecord(group);
    if (!owner) throw std::invalid_argument("no such group");
    record.group = group;
    record.slot = owner->channels.size();
    owner->channels.push_back(id);
  }
  if (withEnvelope) {
    record.envelope = handleOf<EnvelopeId>(envelopes_.size());
    envelopes_.emplace_back().joinJournal(&journal_, record.envelope);
  }
  ++structureRevision_;
  channels_.push_back(std::move(record));
  return id;
}

// ---- Changes that raise events ---------------------------------------------------

void Scene::renameChannel(ChannelId channel, const char *name) {
  ChannelRecord *record = liveChannel(channel);
  if (!record) return;
  assignName(record->name, name);
  ++structureRevision_;
  notify(channel, CHANNEL_EVENT_RENAME);
}

void Scene::renameGroup(GroupId group, const char *name) {
  GroupRecord *record = groupRecord(group);
  if (!record) return;
  assignName(record->name, name);
  ++structureRevision_;
  notifyBelow(group, CHANNEL_EVENT_RENAME);
}

void Scene::deleteChannel(ChannelId channel) {
  if (!liveChannel(channel)) return;
  ++structureRevision_;
  notify(channel, CHANNEL_EVENT_DESTROY);
  ChannelRecord *record = liveChannel(channel);  // a subscriber may have deleted it already
  if (!record) return;
  if (GroupRecord *owner = groupRecord(record->group)) {
    owner->channels.erase(owner->channels.begin() + static_cast<std::ptrdiff_t>(record->slot));
    renumberSlots(owner->channels, record->slot, channels_);
  }
  record->alive = false;
  record->name.reset();
  record->group = nullptr;
  record->envelope = nullptr;
  record->subscribers.clear();
}

void Scene::renameItem(ItemId item, std::string_view name) {
  ItemRecord *record = itemRecord(item);
  if (!record) return;
  record->name = std::string(name);
  ++structureRevision_;
  renameGroup(record->group, record->name.c_str());
}

std::vector<std::pair<ItemId, ItemId>> Scene::deleteItem(ItemId item) {
  const ItemRecord *record = this->item(item);
  if (!record) return {};
  ++structureRevision_;
  std::vector<ItemId> gone{item};
  if (record->type == ITEM_OBJECT) {
    const std::vector<ItemId> &itsBones = bones(item);
    gone.insert(gone.end(), itsBones.begin(), itsBones.end());
  }
  for (ItemId each : gone) deleteGroup(itemGroup(each));

  std::vector<std::pair<ItemId, ItemId>> pairs;
  for (ItemId each : gone) pairs.emplace_back(each, nullptr);
  for (const auto &[before, after] : renumberItems(gone)) pairs.emplace_back(before, after);
  return pairs;
}

// Deletes every channel below a group (each tells its subscribers), then
// takes the group out of its parent's list; its handle stays dead.
void Scene::deleteGroup(GroupId group) {
  std::vector<ChannelId> below;
  // Gathered into a separate list first, since deleteChannel erases from the lists a direct walk
  // would be reading.
  collectChannels(group, below);
  for (ChannelId channel : below) deleteChannel(channel);
  // Null when the group is already dead, as a bone's group is once its object's group has been
  // deleted.
  GroupRecord *record = groupRecord(group);
  if (!record) return;
  if (GroupRecord *parent = groupRecord(record->parent)) {
    parent->groups.erase(parent->groups.begin() + static_cast<std::ptrdiff_t>(record->slot));
    renumberSlots(parent->groups, record->slot, groups_);
  }
  markGroupDead(group);
}

void Scene::markGroupDead(GroupId group) {
  GroupRecord *record = groupRecord(group);
  if (!record) return;
  // Children are reached before the list naming them is cleared. The records remain in groups_, so
  // groupCount() still counts them.
  for (GroupId child : record->groups) markGroupDead(child);
  record->alive = false;
  record->groups.clear();
  record->channels.clear();
}

// Drops the deleted items' records and gives every later record of the same
// type the identifier of its new index; fixes every list and parent that
// holds an identifier. Returns the changed identifiers, old to new, by old.
std::map<ItemId, ItemId> Scene::renumberItems(const std::vector<ItemId> &gone) {
  const auto isGone = [&gone](ItemId id) {
    return std::find(gone.begin(), gone.end(), id) != gone.end();
  };
  // An object's bone list sits at the object's index: drop those of deleted
  // objects, last index first.
  std::vector<std::size_t> goneObjects;
  for (ItemId id : gone)
    if (itemTypeOf(id) == ITEM_OBJECT) goneObjects.push_back(itemIndexOf(id));
  // Descending order keeps the remaining indexes valid. Erasing 1 and then 3 would remove the old
  // 4 at the second step.
  std::sort(goneObjects.rbegin(), goneObjects.rend());
  for (std::size_t index : goneObjects)
    bonesOf_.erase(bonesOf_.begin() + static_cast<std::ptrdiff_t>(index));

  std::map<ItemId, ItemId> renamed;
  for (int type : {ITEM_OBJECT, ITEM_LIGHT, ITEM_CAMERA, ITEM_BONE}) {
    std::vector<ItemRecord> &records = *itemsOfType(type);
    std::vector<ItemRecord> kept;
    for (ItemRecord &record : records) {
      // Tested against the old identifier, before the record takes a new one that may equal a
      // deleted item's.
      if (isGone(record.id)) continue;
      const ItemId id = itemIdOf(type, kept.size());
      if (id != record.id) renamed.emplace(record.id, id);
      record.id = id;
      kept.push_back(std::move(record));
    }
    records = std::move(kept);
  }

  const auto current = [&renamed](ItemId id) {
    const auto found = renamed.find(id);
    return found == renamed.end() ? id : found->second;
  };
  // Runs once the map is complete, and translates each parent a single time: with 3 to 2 and 2 to
  // 1 both in the map, a second pass would go wrong. A null parent is not in the map and stays
  // null.
  for (std::vector<ItemRecord> *records : {&objectItems_, &boneItems_, &lightItems_, &cameraItems_})
    for (ItemRecord &record : *records) record.parent = current(record.parent);
  const auto renumberList = [&](std::vector<ItemId> &list) {
    // Deleted entries must go before the translation. When item 1 is deleted and 2 becomes 1,
    // translating first would make the survivor look deleted.
    std::erase_if(list, isGone);
    for (std::size_t i = 0; i < list.size(); ++i) {
      list[i] = current(list[i]);
      // The lookup uses the new identifier, which works because the record arrays were already
      // replaced above.
      itemRecord(list[i])->slot = static_cast<uint32_t>(i);
    }
  };
  for (std::vector<ItemId> *list : {&objects_, &lights_, &cameras_}) renumberList(*list);
  for (std::vector<ItemId> &list : bonesOf_) renumberList(list);
  return renamed;
}

// Calls every subscriber from a copy of the list, skipping those that
// unsubscribed (or whose channel went away) during an earlier call.
void Scene::notify(ChannelId channel, int code) {
  const ChannelRecord *record = liveChannel(channel);
  if (!record) return;
  const std::vector<Subscription> subscribers = record->subscribers;
  for (const Subscription &subscriber : subscribers) {
    record = liveChannel(channel);
    if (!record) return;
    // Both data and function must match, so a subscriber whose function was swapped during an
    // earlier call is not called for this event.
    bool stillSubscribed = false;
    for (const Subscription &current : record->subscribers)
      stillSubscribed |= current.data == subscriber.data && current.func == subscriber.func;
    if (stillSubscribed) subscriber.func(subscriber.data, channel, code);
  }
}

void Scene::notifyBelow(GroupId group, int code) {
  std::vector<ChannelId> below;
  // The set is fixed before the first event: a channel added by a subscriber is not told, and one
  // deleted meanwhile is skipped by notify.
  collectChannels(group, below);
  for (ChannelId channel : below) notify(channel, code);
}

void Scene::collectChannels(GroupId group, std::vector<ChannelId> &out) const {
  const GroupRecord *record = this->group(group);
  if (!record) return;
  out.insert(out.end(), record->channels.begin(), record->channels.end());
  for (GroupId child : record->groups) collectChannels(child, out);
}

// ---- Looking things up -------------------------------------------------------------

GroupId Scene::childGroup(GroupId parent, std::string_view name) const {
  for (GroupId child = nextGroup(parent, nullptr); child; child = nextGroup(parent, child))
    if (named(group(child)->name, name)) return child;
  return nullptr;
}

GroupId Scene::findGroup(std::string_view path) const {
  GroupId current = outermostGroup();
  // Has to stop on null, because nextGroup takes a null parent for the outermost group and the
  // search would restart at the top. For "Head/Jaw" the first round finds Head and leaves "Jaw";
  // the second has no slash and ends.
  while (current) {
    const std::size_t slash = path.find('/');
    current = childGroup(current, path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return current;
}

ChannelId Scene::findChannel(std::string_view path) const {
  // "Head/Jaw/Rotation.P" splits at its last slash, position 8, into the group path "Head/Jaw" and
  // the name "Rotation.P".
  const std::size_t slash = path.rfind('/');
  const GroupId owner =
      slash == std::string_view::npos ? outermostGroup() : findGroup(path.substr(0, slash));
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // When the group was not found the loop ends at once, since nextChannel, unlike nextGroup, gives
  // null for a null group.
  for (ChannelId channel = nextChannel(owner, nullptr); channel;
       channel = nextChannel(owner, channel))
    if (named(this->channel(channel)->name, name)) return channel;
  return nullptr;
}

ItemId Scene::findItem(std::string_view name) const {
  // With equal names an object wins over a bone, a bone over a light and a light over a camera.
  for (const auto *records : {&objectItems_, &boneItems_, &lightItems_, &cameraItems_})
    for (const ItemRecord &record : *records)
      if (record.name == name) return record.id;
  return nullptr;
}

std::string Scene::channelPath(ChannelId channel) const {
  const ChannelRecord *record = this->channel(channel);
  if (!record) return "";
  std::string path = record->name.value_or("");
  // Builds the path from the inside out: "Rotation.P", "Jaw/Rotation.P", "Head/Jaw/Rotation.P". A
  // nameless group leaves an empty part between slashes.
  for (GroupId g = record->group; g && g != outermostGroup(); g = groupParent(g))
    path = group(g)->name.value_or("") + "/" + path;
  return path;
}

const ChannelRecord *Scene::channel(ChannelId id) const {
  // The cast lets const and non-const callers share one lookup; liveChannel itself changes
  // nothing.
  return const_cast<Scene *>(this)->liveChannel(id);
}

ChannelRecord *Scene::liveChannel(ChannelId id) {
  ChannelRecord *record = recordAt(channels_, id);
  return record && record->alive ? record : nullptr;
}

const GroupRecord *Scene::group(GroupId id) const {
  return const_cast<Scene *>(this)->groupRecord(id);
}

GroupRecord *Scene::groupRecord(GroupId id) {
  GroupRecord *record = recordAt(groups_, id);
  return record && record->alive ? record : nullptr;
}

const ItemRecord *Scene::item(ItemId id) const { return const_cast<Scene *>(this)->itemRecord(id); }

// The pointer leads into a vector, so adding or deleting items can leave it dangling; don't keep
// it across such calls.
ItemRecord *Scene::itemRecord(ItemId id) {
  std::vector<ItemRecord> *records = id ? itemsOfType(itemTypeOf(id)) : nullptr;
  if (!records) return nullptr;
  const std::size_t index = itemIndexOf(id);
  return index < records->size() ? &(*records)[index] : nullptr;
}

std::vector<ItemRecord> *Scene::itemsOfType(int type) {
  switch (type) {
    case ITEM_OBJECT:
      return &objectItems_;
    case ITEM_LIGHT:
      return &lightItems_;
    case ITEM_CAMERA:
      return &cameraItems_;
    case ITEM_BONE:
      return &boneItems_;
    default:
      return nullptr;
  }
}

// Envelopes have no alive flag, so a handle obtained earlier still works after its channel is
// deleted.
Envelope *Scene::envelope(EnvelopeId id) { return recordAt(envelopes_, id); }

const Envelope *Scene::envelope(EnvelopeId id) const {
  return const_cast<Scene *>(this)->envelope(id);
}

EnvelopeId Scene::channelEnvelope(ChannelId id) const {
  const ChannelRecord *record = channel(id);
  return record ? record->envelope : nullptr;
}

const std::vector<ItemId> &Scene::bones(ItemId object) const {
  // Gives callers a list to refer to when the object is unknown. A reference to a real list holds
  // until objects are added or deleted.
  static const std::vector<ItemId> none;
  const std::vector<ItemId> *list = const_cast<Scene *>(this)->itemList(ITEM_BONE, object);
  return list ? *list : none;
}

// The list an item of that type (and, for a bone, that object) is kept in.
std::vector<ItemId> *Scene::itemList(int type, ItemId object) {
  switch (type) {
    case ITEM_OBJECT:
      return &objects_;
    case ITEM_LIGHT:
      return &lights_;
    case ITEM_CAMERA:
      return &cameras_;
    case ITEM_BONE:
      break;
    default:
      return nullptr;
  }
  // Only bones get this far; for the other types the object argument is ignored.
  const ItemRecord *owner = item(object);
  if (!owner || owner->type != ITEM_OBJECT) return nullptr;
  return &bonesOf_[itemIndexOf(object)];
}

// ---- What the services answer ---------------------------------------------------------

GroupId Scene::nextGroup(GroupId parent, GroupId previous) const {
  const GroupRecord *owner = group(parent ? parent : outermostGroup());
  if (!owner) return nullptr;
  std::size_t next = 0;
  if (previous) {
    const GroupRecord *record = group(previous);
    // Top-level groups store the outermost handle as their parent, never null, so a null parent is
    // translated before comparing.
    if (!record || record->parent != (parent ? parent : outermostGroup())) return nullptr;
    next = record->slot + 1;
  }
  return next < owner->groups.size() ? owner->groups[next] : nullptr;
}

ChannelId Scene::nextChannel(GroupId group, ChannelId previous) const {
  const GroupRecord *owner = this->group(group);
  if (!owner) return nullptr;
  std::size_t next = 0;
  if (previous) {
    const ChannelRecord *record = channel(previous);
    // The slot of a deleted channel, or of one in another group, says nothing about this list, so
    // the walk ends.
    if (!record || record->group != group) return nullptr;
    next = record->slot + 1;
  }
  return next < owner->channels.size() ? owner->channels[next] : nullptr;
}

const char *Scene::groupName(GroupId group) const {
  const GroupRecord *record = this->group(group);
  return record ? nameOf(record->name) : nullptr;
}

const char *Scene::channelName(ChannelId channel) const {
  const ChannelRecord *record = this->channel(channel);
  return record ? nameOf(record->name) : nullptr;
}

GroupId Scene::groupParent(GroupId group) const {
  const GroupRecord *record = this->group(group);
  return record ? record->parent : nullptr;
}

GroupId Scene::channelParent(ChannelId channel) const {
  const ChannelRecord *record = this->channel(channel);
  return record ? record->group : nullptr;
}

int Scene::channelType(ChannelId channel) const {
  const ChannelRecord *record = this->channel(channel);
  // A bad handle reads as a number channel, so callers can't tell the two apart by this result.
  return record ? record->type : CHANNEL_TYPE_NUMBER;
}

int Scene::setChannelEvent(ChannelId channel, ChannelEventFunc func, void *data) {
  ChannelRecord *record = liveChannel(channel);
  if (!record) return 0;
  std::vector<Subscription> &list = record->subscribers;
  for (auto at = list.begin(); at != list.end(); ++at) {
    // Subscriptions are keyed by data, at most one for each value per channel: a second call
    // replaces the function, and a null function removes the entry.
    if (at->data != data) continue;
    if (func)
      at->func = func;
    else
      list.erase(at);
    return 1;
  }
  if (func) list.push_back({func, data});
  // Also reached when there was nothing to remove; 0 is returned only for a bad or deleted
  // channel.
  return 1;
}

std::size_t Scene::subscriberCount(ChannelId channel) const {
  const ChannelRecord *record = this->channel(channel);
  return record ? record->subscribers.size() : 0;
}

ItemId Scene::firstItem(int type, ItemId parent) const {
  const std::vector<ItemId> *list = const_cast<Scene *>(this)->itemList(type, parent);
  return list && !list->empty() ? list->front() : nullptr;
}

ItemId Scene::nextItem(ItemId item) const {
  const ItemRecord *record = this->item(item);
  if (!record) return nullptr;
  // Dereferenced without a test because a stored item has a known type, and a bone's object exists
  // as long as the bone: deleting an object takes its bones along.
  const std::vector<ItemId> &list =
      *const_cast<Scene *>(this)->itemList(record->type, record->parent);
  return record->slot + 1 < list.size() ? list[record->slot + 1] : nullptr;
}

ItemId Scene::itemParent(ItemId item) const {
  const ItemRecord *record = this->item(item);
  return record ? record->parent : nullptr;
}

int Scene::itemType(ItemId item) const {
  const ItemRecord *record = this->item(item);
  return record ? record->type : -1;
}

const char *Scene::itemName(ItemId item) const {
  const ItemRecord *record = this->item(item);
  // The pointer is good only until the item is renamed or items of its type are added or deleted,
  // since the records can move.
  return record ? record->name.c_str() : nullptr;
}

GroupId Scene::itemGroup(ItemId item) const {
  const ItemRecord *record = this->item(item);
  return record ? record->group : nullptr;
}

}  // namespace simhost
