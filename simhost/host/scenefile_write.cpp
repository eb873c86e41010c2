// Writing the scene file: the host's scene, time and banks walked once and
// written straight into the laid-out text (see JsonWriter).
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include "simhost/host/files.h"
#include "simhost/host/jsonwriter.h"
#include "simhost/host/scenefile.h"
#include "simhost/host/scenefile_terms.h"
#include "simhost/scene/savestate.h"

namespace simhost {

namespace {

using namespace scenefile;
using GroupSet = std::unordered_set<GroupId>;

// A list field written only when it gets an element: the field and the
// list begin with the first one.
class ListIfAny {
 public:
  // Keeps the writer by reference and the key by pointer, so both must outlive the list; the
  // callers pass string literals as keys.
  ListIfAny(JsonWriter &out, const char *key) : out_(out), key_(key) {}
  // Ends the list when the scope closes, so this must be destroyed before the enclosing object's
  // own end() is written. Hence the inner braces in writeGroup, writeItem and saveScene.
  ~ListIfAny() {
    if (begun_) out_.end();
  }
  // To be called before each element is written; calls after the first change nothing.
  void element() {
    if (begun_) return;
    out_.key(key_);
    out_.beginList();
    begun_ = true;
  }

 private:
  JsonWriter &out_;
  const char *key_;
  bool begun_ = false;
};

// A number the scene file must hold; one that is not finite has no JSON
// form that load would take back, so the scene is not saved at all.
void writeFinite(JsonWriter &out, double value, const char *what) {
  if (!std::isfinite(value))
    throw std::runtime_error(std::string("the scene cannot be saved: ") + what + " is " +
                             (std::isnan(value) ? "not a number" : "infinite") +
                             "; a scene file holds finite numbers only");
  out.number(value);
}

// An unnamed channel or group becomes null, which keeps it apart from one whose name is empty.
void writeName(JsonWriter &out, const char *name) {
  if (name)
    out.latin1Text(name);
  else
    out.null();
}

void writeType(JsonWriter &out, int type) {
  for (const TypeName &entry : CHANNEL_TYPE_NAMES)
    if (entry.type == type) return out.latin1Text(entry.name);
  // A type with no word in the table keeps its plain number, so it is not lost.
  out.integer(type);
}

void writeKey(JsonWriter &out, const Key &key) {
  out.beginObject();
  out.key("time");
  writeFinite(out, key.time, "a key's time");
  out.key("value");
  writeFinite(out, key.value, "a key's value");
  for (const ShapeName &entry : KEY_SHAPE_NAMES) {
    if (entry.shape != key.shape) continue;
    out.key("shape");
    out.latin1Text(entry.name);
  }
  const std::pair<const char *, double> optional[] = {
      {"tension", key.tension}, {"continuity", key.continuity}, {"bias", key.bias}};
  for (const auto &[name, value] : optional) {
    if (value == 0) continue;
    out.key(name);
    writeFinite(out, value, name);
  }
  out.end();
}

// Without a type the channel is read as the item's motion channel of that name, so withType may be
// false only where writeItemChannels has found that to hold.
void writeChannel(JsonWriter &out, const Scene &scene, ChannelId channel, bool withType) {
  out.beginObject();
  out.key("name");
  writeName(out, scene.channelName(channel));
  if (withType) {
    out.key("type");
    writeType(out, scene.channelType(channel));
  }
  const Envelope *envelope = scene.envelope(scene.channelEnvelope(channel));
  // A channel with an envelope but no keys gets an empty "keys" list, while one without an
  // envelope gets "envelope": false. The two must stay distinct.
  if (envelope) {
    out.key("keys");
    out.beginList();
    for (const Key &key : envelope->keys()) writeKey(out, key);
    out.end();
  } else {
    out.key("envelope");
    out.boolean(false);
  }
  out.end();
}

// One past the last index, so it must not be used to index named or be passed to
// motionChannelModel.
constexpr std::size_t NOT_MOTION = std::size(MOTION_CHANNELS);

// The index of name in MOTION_CHANNELS, or NOT_MOTION.
std::size_t motionIndex(const char *name) {
  for (std::size_t i = 0; i < std::size(MOTION_CHANNELS); ++i)
    if (std::strcmp(name, MOTION_CHANNELS[i]) == 0) return i;
  return NOT_MOTION;
}

// An item's channel stands for a new item's motion channel when it is the
// first of a motion name in the item's group, with an envelope and of the
// same type. Such channels are written without type, and only when they or
// the new item's channel have keys; every other channel with its type.
void writeItemChannels(JsonWriter &out, const Scene &scene, GroupId group) {
  ListIfAny list(out, "channels");
  bool named[std::size(MOTION_CHANNELS)] = {};
  for (ChannelId c = scene.nextChannel(group, nullptr); c; c = scene.nextChannel(group, c)) {
    const char *name = scene.channelName(c);
    const std::size_t motion = name ? motionIndex(name) : NOT_MOTION;
    const bool first = motion != NOT_MOTION && !named[motion];
    // The name is taken even if this channel then fails the envelope or type test below. A later
    // channel of the same name is therefore written with its type and cannot pass for the motion
    // channel.
    if (first) named[motion] = true;
    const Envelope *envelope = scene.envelope(scene.channelEnvelope(c));
    // The test of first has to come before the call of motionChannelModel, since motion may be
    // NOT_MOTION when first is false.
    if (!first || !envelope || motionChannelModel(motion).type != scene.channelType(c)) {
      list.element();
      writeChannel(out, scene, c, true);
    } else if (!envelope->keys().empty() || motionChannelModel(motion).keyed) {
      list.element();
      writeChannel(out, scene, c, false);
    }
  }
}

// Declared ahead because writeGroup and writeChildGroups call each other to descend the tree.
void writeGroup(JsonWriter &out, const Scene &scene, GroupId group);

// The child groups of parent, leaving out those in skip (items' groups).
void writeChildGroups(JsonWriter &out, const Scene &scene, GroupId parent, const GroupSet &skip) {
  ListIfAny list(out, "groups");
  for (GroupId g = scene.nextGroup(parent, nullptr); g; g = scene.nextGroup(parent, g)) {
    if (skip.count(g)) continue;
    list.element();
    writeGroup(out, scene, g);
  }
}

void writeGroup(JsonWriter &out, const Scene &scene, GroupId group) {
  out.beginObject();
  out.key("name");
  writeName(out, scene.groupName(group));
  {
    ListIfAny list(out, "channels");
    for (ChannelId c = scene.nextChannel(group, nullptr); c; c = scene.nextChannel(group, c)) {
      list.element();
      writeChannel(out, scene, c, true);
    }
  }
  // Nothing is skipped from here down: items' groups are left out only among the direct children
  // that writeItem and saveScene ask for.
  writeChildGroups(out, scene, group, {});
  out.end();
}

void writeItem(JsonWriter &out, const Scene &scene, ItemId item) {
  out.beginObject();
  out.key("name");
  const char *name = scene.itemName(item);
  // An item's name is a plain string in the document, not an optional one, so a missing name
  // becomes "" and not null.
  out.latin1Text(name ? name : "");
  const GroupId group = scene.itemGroup(item);
  writeItemChannels(out, scene, group);
  // The bones' groups are collected before the child groups are written. Otherwise a bone's group
  // lying directly under this item's group would appear twice, once under "groups" and once within
  // "bones".
  GroupSet boneGroups;
  for (ItemId bone : scene.bones(item)) boneGroups.insert(scene.itemGroup(bone));
  writeChildGroups(out, scene, group, boneGroups);
  {
    ListIfAny list(out, "bones");
    for (ItemId bone : scene.bones(item)) {
      list.element();
      writeItem(out, scene, bone);
    }
  }
  out.end();
}

// Writes the list even when it is empty, and adds each item's group to itemGroups, which saveScene
// later uses to leave those groups out of the top level. Bones are not added here; writeItem deals
// with their groups.
void writeItemList(JsonWriter &out, const char *key, const Scene &scene,
                   const std::vector<ItemId> &items, GroupSet &itemGroups) {
  out.key(key);
  out.beginList();
  for (ItemId item : items) {
    itemGroups.insert(scene.itemGroup(item));
    writeItem(out, scene, item);
  }
  out.end();
}

// The shortest decimal that reads back as the same float, or the float's
// exact value as a double when reading through double would round it away.
void writeFloat(JsonWriter &out, float value) {
  const uint32_t bits = bitsOf(value);
  if (std::isinf(value)) return out.latin1Text(value > 0 ? "inf" : "-inf");
  if (std::isnan(value)) {
    if (bits == QUIET_NAN_BITS) return out.latin1Text("nan");
    char named[16];
    // At most 14 characters and the terminator, which fits the 16 bytes.
    std::snprintf(named, sizeof named, "nan:0x%08x", static_cast<unsigned>(bits));
    return out.latin1Text(named);
  }
  char digits[32];
  // Without a precision, to_chars gives the fewest digits that identify the float. It adds no
  // terminator, so one byte is held back for the one strtod needs.
  const auto end = std::to_chars(digits, digits + sizeof digits - 1, value).ptr;
  *end = '\0';
  const double shortest = std::strtod(digits, nullptr);
  // Rounding to double and then to float can differ from rounding to float at once, so the result
  // is checked by its bits, which also tell -0.0 from 0.0. For 0.1f the digits "0.1" pass and 0.1
  // is written, not 0.10000000149011612.
  if (std::bit_cast<uint32_t>(static_cast<float>(shortest)) == bits) return out.number(shortest);
  out.number(static_cast<double>(value));
}

// Each value is an object with one field, whose key is the tag of the stored type. The tag keeps
// apart integers of different widths that would look alike as bare numbers.
void writeValue(JsonWriter &out, const StoredValue &value) {
  out.beginObject();
  out.key(valueTag(value));
  if (const float *fp = std::get_if<float>(&value))
    writeFloat(out, *fp);
  else if (const std::string *str = std::get_if<std::string>(&value))
    out.latin1Text(*str);
  else if (const uint32_t *u4 = std::get_if<uint32_t>(&value))
    out.unsignedInteger(*u4);
  else if (const int32_t *i4 = std::get_if<int32_t>(&value))
    out.integer(*i4);
  else
    out.integer(std::get<int16_t>(value));
  out.end();
}

void writeBlock(JsonWriter &out, const ValueStream &block) {
  out.beginList();
  for (const StoredValue &value : block) writeValue(out, value);
  out.end();
}

void writeInstances(JsonWriter &out, Host &host) {
  out.key("instances");
  out.beginList();
  for (std::size_t i = 0; i < host.instanceCount(); ++i) {
    if (!host.instanceData(static_cast<int>(i))) continue;
    out.beginObject();
    out.key("server");
    out.latin1Text(MODULE_SERVER_NAME);
    out.key("block");
    writeBlock(out, instanceBlock(host, static_cast<int>(i)));
    out.end();
  }
  out.end();
}

}  // namespace

std::string saveScene(Host &host) {
  const Scene &scene = host.scene();
  std::string text;
  JsonWriter out(text);
  out.beginObject();
  out.key("fps");
  writeFinite(out, host.fps(), "the frame rate");
  out.key("time");
  writeFinite(out, host.time(), "the time");
  GroupSet itemGroups;
  out.key("items");
  out.beginObject();
  writeItemList(out, "objects", scene, scene.objects(), itemGroups);
  writeItemList(out, "lights", scene, scene.lights(), itemGroups);
  writeItemList(out, "cameras", scene, scene.cameras(), itemGroups);
  out.end();
  {
    ListIfAny list(out, "channels");
    const GroupId top = scene.outermostGroup();
    for (ChannelId c = scene.nextChannel(top, nullptr); c; c = scene.nextChannel(top, c)) {
      list.element();
      writeChannel(out, scene, c, true);
    }
  }
  writeChildGroups(out, scene, nullptr, itemGroups);
  writeInstances(out, host);
  out.end();
  text += '\n';
  return text;
}

ValueStream instanceBlock(Host &host, int index) {
  StreamWriter writer;
  const InstanceFuncs *funcs = host.handler().inst;
  if (void *data = host.instanceData(index); data && funcs && funcs->save)
    funcs->save(data, &writer.state());
  return writer.take();
}

// The same form as a "block" in the scene file, but standing alone and without a final newline.
std::string blockToText(const ValueStream &block) {
  std::string text;
  JsonWriter out(text);
  writeBlock(out, block);
  return text;
}

void saveSceneFile(Host &host, const std::filesystem::path &path) {
  // The whole text is built before the file is touched, so an exception while saving the scene
  // leaves an existing file as it was.
  writeWholeFile(path, saveScene(host));
}

}  // namespace simhost
