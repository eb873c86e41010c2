#include "simhost/host/scenefile.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "simhost/host/files.h"
#include "simhost/host/fonts.h"
#include "simhost/scene/savestate.h"

namespace simhost {

namespace {

using Json = nlohmann::ordered_json;

// Free groups may nest this deep below their top-level group or item.
constexpr int MAX_GROUP_DEPTH = 64;
// Lists and objects may nest this deep in the file: room for the deepest
// groups (two levels each) with their channels and keys, and far less than
// would exhaust the stack of the code that reads the document.
constexpr int MAX_NESTING = 256;
// The bit pattern that "nan" stands for; other NaNs are written with their bits.
constexpr uint32_t QUIET_NAN_BITS = 0x7fc00000u;
constexpr uint32_t FLOAT_EXPONENT_BITS = 0x7f800000u;
constexpr uint32_t FLOAT_MANTISSA_BITS = 0x007fffffu;

struct TypeName {
  int type;
  const char *name;
};
constexpr TypeName CHANNEL_TYPE_NAMES[] = {{CHANNEL_TYPE_NUMBER, "number"},
                                           {CHANNEL_TYPE_DISTANCE, "distance"},
                                           {CHANNEL_TYPE_PERCENT, "percent"},
                                           {CHANNEL_TYPE_ANGLE, "angle"}};

struct ShapeName {
  KeyShape shape;
  const char *name;
};
constexpr ShapeName KEY_SHAPE_NAMES[] = {
    {KeyShape::Tcb, "tcb"}, {KeyShape::Linear, "linear"}, {KeyShape::Stepped, "stepped"}};

// ---- Places in the file and the one error a damaged file gives ---------------

[[noreturn]] void fail(const std::string &pointer, const std::string &message) {
  throw std::runtime_error((pointer.empty() ? std::string("/") : pointer) + ": " + message);
}

std::string pointerStep(std::string_view key) {
  std::string step = "/";
  for (char c : key) {
    if (c == '~')
      step += "~0";
    else if (c == '/')
      step += "~1";
    else
      step += c;
  }
  return step;
}

// A JSON value with the pointer that names it in the file.
struct Node {
  const Json &value;
  std::string pointer;
};

std::optional<Node> optionalMember(const Node &object, const char *key) {
  auto found = object.value.find(key);
  if (found == object.value.end()) return std::nullopt;
  return Node{*found, object.pointer + pointerStep(key)};
}

Node requiredMember(const Node &object, const char *key, const char *expected) {
  std::optional<Node> found = optionalMember(object, key);
  if (!found) fail(object.pointer + pointerStep(key), std::string("missing; expected ") + expected);
  return *found;
}

// Node must be an object whose fields are all among allowed.
void expectObject(const Node &node, std::initializer_list<std::string_view> allowed) {
  if (!node.value.is_object()) fail(node.pointer, "expected an object");
  for (auto field = node.value.begin(); field != node.value.end(); ++field) {
    bool known = false;
    std::string names;
    for (std::string_view name : allowed) {
      known |= field.key() == name;
      names += (names.empty() ? "" : ", ") + std::string(name);
    }
    if (!known)
      fail(node.pointer + pointerStep(field.key()), "unknown field; expected one of " + names);
  }
}

std::vector<Node> elements(const Node &node, const char *expected) {
  if (!node.value.is_array()) fail(node.pointer, std::string("expected a list of ") + expected);
  std::vector<Node> out;
  for (std::size_t i = 0; i < node.value.size(); ++i)
    out.push_back({node.value[i], node.pointer + "/" + std::to_string(i)});
  return out;
}

// The optional list field key of object, each element read by read.
template <typename Read>
auto readList(const Node &object, const char *key, const char *expected, Read read) {
  std::vector<decltype(read(object))> out;
  if (std::optional<Node> list = optionalMember(object, key))
    for (const Node &element : elements(*list, expected)) out.push_back(read(element));
  return out;
}

double finiteNumber(const Node &node) {
  if (!node.value.is_number()) fail(node.pointer, "expected a number");
  const double number = node.value.get<double>();
  if (!std::isfinite(number)) fail(node.pointer, "expected a finite number");
  return number;
}

std::string text(const Node &node) {
  if (!node.value.is_string()) fail(node.pointer, "expected a text");
  std::optional<std::string> latin1 = utf8ToLatin1(node.value.get_ref<const std::string &>());
  if (!latin1) fail(node.pointer, "expected Latin-1 text (no character beyond U+00FF)");
  return *latin1;
}

// Groups and channels may have no name: null.
std::optional<std::string> nameOrNull(const Node &node) {
  if (node.value.is_null()) return std::nullopt;
  if (!node.value.is_string()) fail(node.pointer, "expected a text or null");
  return text(node);
}

// ---- The scene as read, before anything is built -------------------------------

struct ChannelDoc {
  std::optional<std::string> name;
  std::optional<int> type;  // none: the item's motion channel of that name
  bool envelope = true;
  std::optional<std::vector<Key>> keys;  // none: the keys the channel has already
};

struct GroupDoc {
  std::optional<std::string> name;
  std::vector<ChannelDoc> channels;
  std::vector<GroupDoc> groups;
};

struct ItemDoc {
  std::string name;
  std::vector<ChannelDoc> channels;
  std::vector<GroupDoc> groups;
  std::vector<ItemDoc> bones;
};

struct SceneDoc {
  double fps = 0, time = 0;
  std::vector<ItemDoc> objects, lights, cameras;
  std::vector<ChannelDoc> channels;  // in the outermost group
  std::vector<GroupDoc> groups;      // top-level groups of no item
  std::vector<ValueStream> blocks;
};

// ---- Reading ---------------------------------------------------------------------

bool isMotionChannel(const std::string &name) {
  for (const char *motion : MOTION_CHANNELS)
    if (name == motion) return true;
  return false;
}

int channelType(const Node &node) {
  if (node.value.is_string())
    for (const TypeName &entry : CHANNEL_TYPE_NAMES)
      if (node.value.get_ref<const std::string &>() == entry.name) return entry.type;
  if (node.value.is_number_unsigned() && node.value.get<uint64_t>() <= INT32_MAX)
    return static_cast<int>(node.value.get<uint64_t>());
  fail(node.pointer, "expected a channel type: number, distance, percent, angle or a type code");
}

KeyShape keyShape(const Node &node) {
  if (node.value.is_string())
    for (const ShapeName &entry : KEY_SHAPE_NAMES)
      if (node.value.get_ref<const std::string &>() == entry.name) return entry.shape;
  fail(node.pointer, "expected a key shape: tcb, linear or stepped");
}

void readOptionalNumber(const Node &object, const char *key, double &out) {
  if (std::optional<Node> member = optionalMember(object, key)) out = finiteNumber(*member);
}

Key readKey(const Node &node) {
  expectObject(node, {"time", "value", "shape", "tension", "continuity", "bias"});
  Key key;
  key.time = finiteNumber(requiredMember(node, "time", "a number of seconds"));
  key.value = finiteNumber(requiredMember(node, "value", "a number"));
  if (std::optional<Node> shape = optionalMember(node, "shape")) key.shape = keyShape(*shape);
  readOptionalNumber(node, "tension", key.tension);
  readOptionalNumber(node, "continuity", key.continuity);
  readOptionalNumber(node, "bias", key.bias);
  return key;
}

std::vector<Key> readKeys(const Node &node) {
  std::vector<Key> keys;
  std::set<double> times;
  for (const Node &element : elements(node, "keys")) {
    keys.push_back(readKey(element));
    if (!times.insert(keys.back().time).second)
      fail(element.pointer + "/time", "a second key at the same time");
  }
  return keys;
}

// Item channels may leave out the type: they then name a motion channel.
ChannelDoc readChannel(const Node &node, bool inItemGroup) {
  expectObject(node, {"name", "type", "envelope", "keys"});
  ChannelDoc doc;
  doc.name = nameOrNull(requiredMember(node, "name", "a text or null"));
  if (std::optional<Node> type = optionalMember(node, "type")) {
    doc.type = channelType(*type);
  } else if (!inItemGroup || !doc.name || !isMotionChannel(*doc.name)) {
    fail(node.pointer + "/type",
         "missing; expected a channel type (only an item's motion channels leave it out)");
  }
  if (std::optional<Node> envelope = optionalMember(node, "envelope")) {
    if (!envelope->value.is_boolean()) fail(envelope->pointer, "expected true or false");
    if (!doc.type) fail(envelope->pointer, "a motion channel always has an envelope");
    doc.envelope = envelope->value.get<bool>();
  }
  if (std::optional<Node> keys = optionalMember(node, "keys")) {
    if (!doc.envelope) fail(keys->pointer, "a channel without an envelope has no keys");
    doc.keys = readKeys(*keys);
  }
  return doc;
}

GroupDoc readGroup(const Node &node, int depth) {
  if (depth > MAX_GROUP_DEPTH)
    fail(node.pointer, "groups nested deeper than " + std::to_string(MAX_GROUP_DEPTH));
  expectObject(node, {"name", "channels", "groups"});
  GroupDoc doc;
  doc.name = nameOrNull(requiredMember(node, "name", "a text or null"));
  doc.channels =
      readList(node, "channels", "channels", [](const Node &n) { return readChannel(n, false); });
  doc.groups = readList(node, "groups", "groups",
                        [depth](const Node &n) { return readGroup(n, depth + 1); });
  return doc;
}

ItemDoc readItem(const Node &node, bool withBones) {
  if (withBones)
    expectObject(node, {"name", "channels", "groups", "bones"});
  else
    expectObject(node, {"name", "channels", "groups"});
  ItemDoc doc;
  doc.name = text(requiredMember(node, "name", "a text"));
  doc.channels =
      readList(node, "channels", "channels", [](const Node &n) { return readChannel(n, true); });
  doc.groups = readList(node, "groups", "groups", [](const Node &n) { return readGroup(n, 1); });
  doc.bones = readList(node, "bones", "bones", [](const Node &n) { return readItem(n, false); });
  return doc;
}

template <typename Int>
Int integerValue(const Node &node) {
  constexpr auto low = std::numeric_limits<Int>::min();
  constexpr auto high = std::numeric_limits<Int>::max();
  if (node.value.is_number_unsigned()) {
    if (node.value.get<uint64_t>() <= static_cast<uint64_t>(high))
      return static_cast<Int>(node.value.get<uint64_t>());
  } else if (node.value.is_number_integer()) {
    const int64_t number = node.value.get<int64_t>();
    if (number >= low && number <= static_cast<int64_t>(high)) return static_cast<Int>(number);
  }
  fail(node.pointer,
       "expected an integer from " + std::to_string(low) + " to " + std::to_string(high));
}

// The bits of a float named by its text; floats travel as bits from here on
// (see floatFromBits).
std::optional<uint32_t> namedFloat(const std::string &name) {
  if (name == "inf") return bitsOf(std::numeric_limits<float>::infinity());
  if (name == "-inf") return bitsOf(-std::numeric_limits<float>::infinity());
  if (name == "nan") return QUIET_NAN_BITS;
  uint32_t bits = 0;
  if (name.size() != 14 || name.compare(0, 6, "nan:0x") != 0) return std::nullopt;
  auto [end, error] = std::from_chars(name.data() + 6, name.data() + name.size(), bits, 16);
  if (error != std::errc() || end != name.data() + name.size()) return std::nullopt;
  const bool nan =
      (bits & FLOAT_EXPONENT_BITS) == FLOAT_EXPONENT_BITS && (bits & FLOAT_MANTISSA_BITS) != 0;
  if (!nan) return std::nullopt;
  return bits;
}

// Numbers up to halfway past the largest float round to it; further out
// they would round to infinity, which the file writes as "inf".
constexpr double FLOAT_ROUNDING_LIMIT = 0x1.ffffffp+127;

StoredValue floatValue(const Node &node) {
  if (node.value.is_number()) {
    const double number = node.value.get<double>();
    const double largest = std::numeric_limits<float>::max();
    if (std::fabs(number) < FLOAT_ROUNDING_LIMIT)
      return static_cast<float>(std::clamp(number, -largest, largest));
  } else if (node.value.is_string()) {
    if (std::optional<uint32_t> named = namedFloat(node.value.get<std::string>()))
      return floatFromBits(*named);
  }
  fail(node.pointer,
       "expected a 32-bit float: a number, \"inf\", \"-inf\", \"nan\" or \"nan:0x\" and 8 hex "
       "digits");
}

StoredValue readValue(const Node &node) {
  if (!node.value.is_object() || node.value.size() != 1)
    fail(node.pointer, "expected one typed value such as {\"i4\": 2} or {\"str\": \"text\"}");
  const std::string &tag = node.value.begin().key();
  const Node inner{node.value.begin().value(), node.pointer + pointerStep(tag)};
  if (tag == "i2") return integerValue<int16_t>(inner);
  if (tag == "i4") return integerValue<int32_t>(inner);
  if (tag == "u4") return integerValue<uint32_t>(inner);
  if (tag == "fp") return floatValue(inner);
  if (tag == "str") return text(inner);
  fail(inner.pointer, "unknown value type; expected i2, i4, u4, fp or str");
}

ValueStream readBlock(const Node &node) {
  ValueStream block;
  for (const Node &value : elements(node, "typed values")) block.push_back(readValue(value));
  return block;
}

ValueStream readInstance(const Node &node) {
  expectObject(node, {"server", "block"});
  const Node server = requiredMember(node, "server", "a text");
  if (text(server) != SCENE_SERVER_NAME)
    fail(server.pointer,
         std::string("expected \"") + SCENE_SERVER_NAME + "\", the server this host runs");
  return readBlock(requiredMember(node, "block", "a list of typed values"));
}

void readItems(const Node &node, SceneDoc &doc) {
  expectObject(node, {"objects", "lights", "cameras"});
  doc.objects =
      readList(node, "objects", "objects", [](const Node &n) { return readItem(n, true); });
  doc.lights = readList(node, "lights", "lights", [](const Node &n) { return readItem(n, false); });
  doc.cameras =
      readList(node, "cameras", "cameras", [](const Node &n) { return readItem(n, false); });
}

SceneDoc readScene(const Json &json) {
  const Node root{json, ""};
  expectObject(root, {"fps", "time", "items", "channels", "groups", "instances"});
  SceneDoc doc;
  const Node fps = requiredMember(root, "fps", "the frames per second");
  doc.fps = finiteNumber(fps);
  if (doc.fps <= 0) fail(fps.pointer, "expected a number of frames per second above 0");
  doc.time = finiteNumber(requiredMember(root, "time", "the scene time in seconds"));
  if (std::optional<Node> items = optionalMember(root, "items")) readItems(*items, doc);
  doc.channels =
      readList(root, "channels", "channels", [](const Node &n) { return readChannel(n, false); });
  doc.groups = readList(root, "groups", "groups", [](const Node &n) { return readGroup(n, 1); });
  doc.blocks = readList(root, "instances", "instances", readInstance);
  return doc;
}

// The parser that builds the document, remembering where it failed (a
// number too large for a double fails without a place of its own) and
// refusing what the document would keep silently: a key given twice in one
// object (the last would win) and a NUL character in a text (names would end
// there). It follows the pointer of every value so that it can name it.
struct PlacedParser : nlohmann::detail::json_sax_dom_parser<Json> {
  using Base = nlohmann::detail::json_sax_dom_parser<Json>;
  using Base::Base;
  std::size_t failedAt = 0;

  template <class Exception>
  bool parse_error(std::size_t position, const std::string &token, const Exception &error) {
    failedAt = position;
    return Base::parse_error(position, token, error);
  }

  bool null() { return beginValue() && Base::null(); }
  bool boolean(bool value) { return beginValue() && Base::boolean(value); }
  bool number_integer(number_integer_t value) {
    return beginValue() && Base::number_integer(value);
  }
  bool number_unsigned(number_unsigned_t value) {
    return beginValue() && Base::number_unsigned(value);
  }
  bool number_float(number_float_t value, const string_t &text) {
    return beginValue() && Base::number_float(value, text);
  }
  bool string(string_t &value) {
    beginValue();
    if (value.find('\0') != std::string::npos)
      fail(pointer(), "a NUL character (\\u0000) in a text; names and texts cannot hold one");
    return Base::string(value);
  }
  bool start_object(std::size_t size) {
    beginValue();
    frames_.push_back({true, 0, {}, {}});
    return Base::start_object(size);
  }
  bool key(string_t &name) {
    Frame &object = frames_.back();
    object.key = name;
    if (name.find('\0') != std::string::npos) {
      object.key = withoutNul(name);
      fail(pointer(), "a NUL character (\\u0000) in a field name");
    }
    if (!object.keys.insert(name).second) fail(pointer(), "the field is given twice");
    return Base::key(name);
  }
  bool end_object() {
    frames_.pop_back();
    return Base::end_object();
  }
  bool start_array(std::size_t size) {
    beginValue();
    frames_.push_back({false, 0, {}, {}});
    return Base::start_array(size);
  }
  bool end_array() {
    frames_.pop_back();
    return Base::end_array();
  }

 private:
  static std::string withoutNul(const std::string &name) {
    std::string out;
    for (char c : name) out += c == '\0' ? std::string("\\u0000") : std::string(1, c);
    return out;
  }

  struct Frame {
    bool object;
    std::size_t count;  // the values begun in a list
    std::string key;    // the last field named in an object
    std::set<std::string> keys;
  };

  // A value begins: in a list it takes the next index.
  bool beginValue() {
    if (!frames_.empty() && !frames_.back().object) ++frames_.back().count;
    return true;
  }

  // The pointer of the value being read.
  std::string pointer() const {
    std::string out;
    for (const Frame &frame : frames_)
      out += frame.object ? pointerStep(frame.key) : "/" + std::to_string(frame.count - 1);
    return out;
  }

  std::vector<Frame> frames_;
};

// "line L, column C" after reading count characters of text (the end of
// the text counts as one), as nlohmann counts them.
std::string lineAndColumn(std::string_view text, std::size_t count) {
  const std::string_view read = text.substr(0, std::min(count, text.size()));
  const std::size_t lastNewline = read.rfind('\n');
  const std::size_t column =
      lastNewline == std::string_view::npos ? count : count - lastNewline - 1;
  const auto line = 1 + std::count(read.begin(), read.end(), '\n');
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// What went wrong, from nlohmann's text without its prefix and place:
// "[json.exception.parse_error.101] parse error at line 3, column 5: ...".
std::string reasonOf(const std::string &what) {
  std::size_t start = what.find("] ");
  start = start == std::string::npos ? 0 : start + 2;
  const std::size_t place = what.find("column ", start);
  const std::size_t colon = place == std::string::npos ? place : what.find(": ", place);
  if (colon != std::string::npos) start = colon + 2;
  return what.substr(start);
}

// Refuses lists and objects nested deeper than MAX_NESTING before the
// parser sees them, naming the line and column of the first one too deep.
void checkNesting(std::string_view text) {
  int depth = 0;
  bool inText = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inText) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inText = false;
    } else if (c == '"') {
      inText = true;
    } else if (c == '[' || c == '{') {
      if (++depth > MAX_NESTING)
        throw std::runtime_error(lineAndColumn(text, i + 1) + ": lists and objects nested deeper than " +
                                 std::to_string(MAX_NESTING) + " levels");
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}

Json parseText(std::string_view text) {
  checkNesting(text);
  Json document;
  PlacedParser parser(document);
  try {
    Json::sax_parse(text, &parser);
  } catch (const Json::exception &error) {
    throw std::runtime_error(lineAndColumn(text, parser.failedAt) + ": " + reasonOf(error.what()));
  }
  return document;
}

// ---- Building ----------------------------------------------------------------------

const char *cName(const std::optional<std::string> &name) { return name ? name->c_str() : nullptr; }

ChannelId channelNamed(const Scene &scene, GroupId group, const std::string &name) {
  for (ChannelId c = scene.nextChannel(group, nullptr); c; c = scene.nextChannel(group, c)) {
    const char *own = scene.channelName(c);
    if (own && name == own) return c;
  }
  return nullptr;
}

void buildChannel(Scene &scene, GroupId group, const ChannelDoc &doc) {
  const ChannelId channel = doc.type
                                ? scene.addChannel(group, cName(doc.name), *doc.type, doc.envelope)
                                : channelNamed(scene, group, *doc.name);
  Envelope *envelope = scene.envelope(scene.channelEnvelope(channel));
  if (!envelope || !doc.keys) return;
  envelope->clear();
  for (const Key &key : *doc.keys) envelope->insert(key);
}

void buildGroupContents(Scene &scene, GroupId group, const std::vector<ChannelDoc> &channels,
                        const std::vector<GroupDoc> &groups) {
  for (const ChannelDoc &channel : channels) buildChannel(scene, group, channel);
  for (const GroupDoc &child : groups)
    buildGroupContents(scene, scene.addGroup(group, cName(child.name)), child.channels,
                       child.groups);
}

void buildItems(Scene &scene, const std::vector<ItemDoc> &items,
                ItemId (Scene::*add)(std::string_view)) {
  for (const ItemDoc &item : items) {
    const ItemId id = (scene.*add)(item.name);
    buildGroupContents(scene, scene.itemGroup(id), item.channels, item.groups);
  }
}

void buildScene(Scene &scene, const SceneDoc &doc) {
  buildItems(scene, doc.objects, &Scene::addObject);
  for (std::size_t i = 0; i < doc.objects.size(); ++i) {
    for (const ItemDoc &bone : doc.objects[i].bones) {
      const ItemId id = scene.addBone(scene.objects()[i], bone.name);
      buildGroupContents(scene, scene.itemGroup(id), bone.channels, bone.groups);
    }
  }
  buildItems(scene, doc.lights, &Scene::addLight);
  buildItems(scene, doc.cameras, &Scene::addCamera);
  buildGroupContents(scene, scene.outermostGroup(), doc.channels, {});
  for (const GroupDoc &group : doc.groups)
    buildGroupContents(scene, scene.addGroup(nullptr, cName(group.name)), group.channels,
                       group.groups);
}

void createInstance(Host &host, const ValueStream &block, std::size_t number) {
  const int index = host.createInstance();
  const std::string place = "/instances/" + std::to_string(number);
  if (index < 0)
    throw std::runtime_error(place + ": the instance cannot be made: " + host.lastError);
  StreamReader reader(block);
  const char *error = host.handler().inst->load(host.instanceData(index), &reader.state());
  if (error) throw std::runtime_error(place + ": the instance cannot load its block: " + error);
}

// ---- Writing -----------------------------------------------------------------------

Json nameJson(const char *name) { return name ? Json(latin1ToUtf8(name)) : Json(nullptr); }

Json typeJson(int type) {
  for (const TypeName &entry : CHANNEL_TYPE_NAMES)
    if (entry.type == type) return entry.name;
  return type;
}

Json keyJson(const Key &key) {
  Json out;
  out["time"] = key.time;
  out["value"] = key.value;
  for (const ShapeName &entry : KEY_SHAPE_NAMES)
    if (entry.shape == key.shape) out["shape"] = entry.name;
  if (key.tension != 0) out["tension"] = key.tension;
  if (key.continuity != 0) out["continuity"] = key.continuity;
  if (key.bias != 0) out["bias"] = key.bias;
  return out;
}

Json channelJson(const Scene &scene, ChannelId channel, bool withType) {
  Json out;
  out["name"] = nameJson(scene.channelName(channel));
  if (withType) out["type"] = typeJson(scene.channelType(channel));
  const Envelope *envelope = scene.envelope(scene.channelEnvelope(channel));
  if (!envelope) {
    out["envelope"] = false;
    return out;
  }
  out["keys"] = Json::array();
  for (const Key &key : envelope->keys()) out["keys"].push_back(keyJson(key));
  return out;
}

// A scene with one new object: what a new item's motion channels are like.
const Scene &newItemScene() {
  static Scene scene;
  static const ItemId object = scene.addObject("object");
  (void)object;
  return scene;
}

// The motion channel of a new item that channel stands for, or none: the
// first channel of a motion name in an item's group, of the same type.
ChannelId motionTemplate(const Scene &scene, GroupId group, ChannelId channel) {
  const char *name = scene.channelName(channel);
  if (!name || !isMotionChannel(name) || channelNamed(scene, group, name) != channel)
    return nullptr;
  if (!scene.channelEnvelope(channel)) return nullptr;
  const Scene &fresh = newItemScene();
  const ChannelId model = channelNamed(fresh, fresh.itemGroup(fresh.objects()[0]), name);
  return fresh.channelType(model) == scene.channelType(channel) ? model : nullptr;
}

// Motion channels are written without type, and only when they or a new
// item's channel have keys; every other channel with its type.
Json itemChannelsJson(const Scene &scene, GroupId group) {
  Json out = Json::array();
  for (ChannelId c = scene.nextChannel(group, nullptr); c; c = scene.nextChannel(group, c)) {
    const ChannelId model = motionTemplate(scene, group, c);
    if (!model) {
      out.push_back(channelJson(scene, c, true));
      continue;
    }
    const Scene &fresh = newItemScene();
    const bool hasKeys = !scene.envelope(scene.channelEnvelope(c))->keys().empty();
    if (hasKeys || !fresh.envelope(fresh.channelEnvelope(model))->keys().empty())
      out.push_back(channelJson(scene, c, false));
  }
  return out;
}

Json groupJson(const Scene &scene, GroupId group);

// The child groups of parent, leaving out those in skip (items' groups).
Json childGroupsJson(const Scene &scene, GroupId parent, const std::set<GroupId> &skip) {
  Json out = Json::array();
  for (GroupId g = scene.nextGroup(parent, nullptr); g; g = scene.nextGroup(parent, g))
    if (!skip.count(g)) out.push_back(groupJson(scene, g));
  return out;
}

void putIfAny(Json &object, const char *key, Json list) {
  if (!list.empty()) object[key] = std::move(list);
}

Json groupJson(const Scene &scene, GroupId group) {
  Json out;
  out["name"] = nameJson(scene.groupName(group));
  Json channels = Json::array();
  for (ChannelId c = scene.nextChannel(group, nullptr); c; c = scene.nextChannel(group, c))
    channels.push_back(channelJson(scene, c, true));
  putIfAny(out, "channels", std::move(channels));
  putIfAny(out, "groups", childGroupsJson(scene, group, {}));
  return out;
}

Json itemJson(const Scene &scene, ItemId item) {
  Json out;
  out["name"] = latin1ToUtf8(scene.itemName(item));
  const GroupId group = scene.itemGroup(item);
  putIfAny(out, "channels", itemChannelsJson(scene, group));
  std::set<GroupId> boneGroups;
  Json bones = Json::array();
  for (ItemId bone : scene.bones(item)) {
    boneGroups.insert(scene.itemGroup(bone));
    bones.push_back(itemJson(scene, bone));
  }
  putIfAny(out, "groups", childGroupsJson(scene, group, boneGroups));
  putIfAny(out, "bones", std::move(bones));
  return out;
}

Json itemListJson(const Scene &scene, const std::vector<ItemId> &items,
                  std::set<GroupId> &itemGroups) {
  Json out = Json::array();
  for (ItemId item : items) {
    itemGroups.insert(scene.itemGroup(item));
    out.push_back(itemJson(scene, item));
  }
  return out;
}

// The shortest decimal that reads back as the same float, or the float's
// exact value as a double when reading through double would round it away.
Json floatJson(const float &value) {
  const uint32_t bits = bitsOf(value);
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  if (std::isnan(value)) {
    if (bits == QUIET_NAN_BITS) return "nan";
    char named[16];
    std::snprintf(named, sizeof named, "nan:0x%08x", static_cast<unsigned>(bits));
    return named;
  }
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const double shortest = std::strtod(std::string(digits, end).c_str(), nullptr);
  if (std::bit_cast<uint32_t>(static_cast<float>(shortest)) == bits) return shortest;
  return static_cast<double>(value);
}

Json valueJson(const StoredValue &value) {
  Json out;
  const char *tag = valueTag(value);
  if (const float *fp = std::get_if<float>(&value))
    out[tag] = floatJson(*fp);
  else if (const std::string *str = std::get_if<std::string>(&value))
    out[tag] = latin1ToUtf8(*str);
  else
    std::visit([&](const auto &number) { out[tag] = number; }, value);
  return out;
}

Json blockJson(const ValueStream &block) {
  Json out = Json::array();
  for (const StoredValue &value : block) out.push_back(valueJson(value));
  return out;
}

Json instancesJson(Host &host) {
  Json out = Json::array();
  const InstanceFuncs *funcs = host.handler().inst;
  for (std::size_t i = 0; i < host.instanceCount(); ++i) {
    void *data = host.instanceData(static_cast<int>(i));
    if (!data) continue;
    StreamWriter writer;
    if (funcs && funcs->save) funcs->save(data, &writer.state());
    Json instance;
    instance["server"] = SCENE_SERVER_NAME;
    instance["block"] = blockJson(writer.values());
    out.push_back(std::move(instance));
  }
  return out;
}

// ---- Layout: small values on one line, larger ones one element a line ------------

constexpr std::size_t LINE_WIDTH = 100;

std::string inlineText(const Json &value) {
  if (!value.is_structured()) return value.dump();
  const bool object = value.is_object();
  std::string out = object ? "{" : "[";
  for (auto element = value.begin(); element != value.end(); ++element) {
    if (element != value.begin()) out += ", ";
    if (object) out += Json(element.key()).dump() + ": ";
    out += inlineText(*element);
  }
  return out + (object ? "}" : "]");
}

void writeLaidOut(std::string &out, const Json &value, std::size_t indent) {
  const std::string single = inlineText(value);
  if (!value.is_structured() || indent + single.size() <= LINE_WIDTH) {
    out += single;
    return;
  }
  const bool object = value.is_object();
  out += object ? "{\n" : "[\n";
  for (auto element = value.begin(); element != value.end(); ++element) {
    if (element != value.begin()) out += ",\n";
    out.append(indent + 2, ' ');
    if (object) out += Json(element.key()).dump() + ": ";
    writeLaidOut(out, *element, indent + 2);
  }
  out += "\n";
  out.append(indent, ' ');
  out += object ? "}" : "]";
}

}  // namespace

void loadScene(Host &host, std::string_view text) {
  const SceneDoc doc = readScene(parseText(text));
  if (!doc.blocks.empty() && !(host.handler().inst && host.handler().inst->load))
    throw std::runtime_error(
        "/instances: the scene has handler instances, but no master handler is active");
  host.destroyAllInstances();
  host.resetScene();
  buildScene(host.scene(), doc);
  host.setFps(doc.fps);
  host.setTime(doc.time);
  for (std::size_t i = 0; i < doc.blocks.size(); ++i) createInstance(host, doc.blocks[i], i);
}

void loadSceneFile(Host &host, const std::filesystem::path &path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  if (!file) throw std::runtime_error(path.string() + ": cannot read the file");
  try {
    loadScene(host, content.str());
  } catch (const std::runtime_error &error) {
    throw std::runtime_error(path.string() + ": " + error.what());
  }
}

std::string saveScene(Host &host) {
  const Scene &scene = host.scene();
  Json root;
  root["fps"] = host.fps();
  root["time"] = host.time();
  std::set<GroupId> itemGroups;
  Json items;
  items["objects"] = itemListJson(scene, scene.objects(), itemGroups);
  items["lights"] = itemListJson(scene, scene.lights(), itemGroups);
  items["cameras"] = itemListJson(scene, scene.cameras(), itemGroups);
  root["items"] = std::move(items);
  Json outermost = Json::array();
  const GroupId top = scene.outermostGroup();
  for (ChannelId c = scene.nextChannel(top, nullptr); c; c = scene.nextChannel(top, c))
    outermost.push_back(channelJson(scene, c, true));
  putIfAny(root, "channels", std::move(outermost));
  putIfAny(root, "groups", childGroupsJson(scene, nullptr, itemGroups));
  root["instances"] = instancesJson(host);
  std::string out;
  writeLaidOut(out, root, 0);
  return out + "\n";
}

std::string blockToText(const ValueStream &block) {
  std::string out;
  writeLaidOut(out, blockJson(block), 0);
  return out;
}

ValueStream blockFromText(std::string_view text) { return readBlock(Node{parseText(text), ""}); }

void saveSceneFile(Host &host, const std::filesystem::path &path) {
  writeWholeFile(path, saveScene(host));
}

}  // namespace simhost
