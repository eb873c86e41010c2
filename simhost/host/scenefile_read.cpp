/*
 * Walks a parsed JSON document from the root down and copies it into structs that own their data,
 * throwing at the first value that does not fit. Readers of objects with fixed fields check the
 * field names with expectObject, then fetch members through requiredMember, optionalMember or
 * readList, which wrap each value in a Node for the next reader. A Node points at its parent's
 * Node on the caller's stack, so an error can spell out the full path, but no Node may be kept
 * after that parent is gone. Rules that building the scene relies on, such as which channels may
 * lack a type, are enforced here.
 */
#include "simhost/host/scenefile_read.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <stdexcept>
#include <system_error>

#include "simhost/host/latin1.h"
#include "simhost/host/scenefile.h"
#include "simhost/host/scenefile_terms.h"

namespace simhost::scenefile {

namespace {

// Free groups may nest this deep below their top-level group or item.
constexpr int MAX_GROUP_DEPTH = 64;

// ---- Places in the file ----------------------------------------------------------

// A value of the document with what names it in the file: its field or its
// index in the value that holds it, which outlives it. The pointer is made
// only for an error.
struct Node {
  JsonValue value;
  const Node *parent = nullptr;
  // Only a view: it points at a string literal or into the document's own text, so that text has
  // to outlive the Node.
  std::string_view key = {};
  std::size_t index = 0;
  // Chooses which of index and key names the value in pointer().
  bool listElement = false;

  // Recurses up to the root, whose pointer is the empty text, and adds one step per level on the
  // way back, as in "/items/objects/2/name".
  std::string pointer() const {
    if (!parent) return "";
    return parent->pointer() + (listElement ? "/" + std::to_string(index) : pointerStep(key));
  }
};

// The Node returned keeps the address of object, so object must be a variable that outlives it,
// not a temporary.
std::optional<Node> optionalMember(const Node &object, const char *key) {
  std::optional<JsonValue> found = object.value.find(key);
  if (!found) return std::nullopt;
  return Node{*found, &object, key};
}

// The error points at the field that should be there, although the document has no value at that
// place.
Node requiredMember(const Node &object, const char *key, const char *expected) {
  std::optional<Node> found = optionalMember(object, key);
  if (!found)
    failAt(object.pointer() + pointerStep(key), std::string("missing; expected ") + expected);
  return *found;
}

// Node must be an object whose fields are all among allowed.
void expectObject(const Node &node, std::initializer_list<std::string_view> allowed) {
  if (!node.value.isObject()) failAt(node.pointer(), "expected an object");
  JsonValue field = node.value.first();
  for (std::size_t i = 0; i < node.value.size(); ++i, field = field.next()) {
    // A misspelt optional field would otherwise be passed over silently and its default used; here
    // it stops the load.
    if (std::find(allowed.begin(), allowed.end(), field.key()) != allowed.end()) continue;
    std::string names;
    for (std::string_view name : allowed) names += (names.empty() ? "" : ", ") + std::string(name);
    failAt(node.pointer() + pointerStep(field.key()), "unknown field; expected one of " + names);
  }
}

// Calls read with each element of the list node.
template <typename Read>
void forEachElement(const Node &node, const char *expected, Read read) {
  if (!node.value.isList()) failAt(node.pointer(), std::string("expected a list of ") + expected);
  JsonValue element = node.value.first();
  for (std::size_t i = 0; i < node.value.size(); ++i, element = element.next())
    read(Node{element, &node, {}, i, true});
}

// The optional list field key of object, each element read by read.
template <typename Read>
auto readList(const Node &object, const char *key, const char *expected, Read read) {
  // The element type is whatever read returns for a Node; object serves only to form that type and
  // is not read here. A missing field gives an empty vector, the same as an empty list.
  std::vector<decltype(read(object))> out;
  if (std::optional<Node> list = optionalMember(object, key)) {
    // The size is used only for a list; a value of another kind is left for forEachElement to
    // report.
    if (list->value.isList()) out.reserve(list->value.size());
    forEachElement(*list, expected, [&](const Node &element) { out.push_back(read(element)); });
  }
  return out;
}

double finiteNumber(const Node &node) {
  if (!node.value.isNumber()) failAt(node.pointer(), "expected a number");
  const double number = node.value.number();
  // Later checks count on this: a NaN would slip past the fps <= 0 test and would break the
  // ordering of the set of key times in readKeys.
  if (!std::isfinite(number)) failAt(node.pointer(), "expected a finite number");
  return number;
}

// Returns Latin-1 bytes, not the document's UTF-8: U+00E9 becomes the single byte 0xE9, while
// U+20AC is an error.
std::string text(const Node &node) {
  if (!node.value.isText()) failAt(node.pointer(), "expected a text");
  std::optional<std::string> latin1 = utf8ToLatin1(node.value.text());
  if (!latin1) failAt(node.pointer(), "expected Latin-1 text (no character beyond U+00FF)");
  return *latin1;
}

// Groups and channels may have no name: null.
std::optional<std::string> nameOrNull(const Node &node) {
  if (node.value.isNull()) return std::nullopt;
  // Checked before text() does so that the message can mention null. An empty text stays an empty
  // name, which is not the same as no name.
  if (!node.value.isText()) failAt(node.pointer(), "expected a text or null");
  return text(node);
}

// ---- Reading ---------------------------------------------------------------------

int channelType(const Node &node) {
  if (node.value.isText())
    for (const TypeName &entry : CHANNEL_TYPE_NAMES)
      if (node.value.text() == entry.name) return entry.type;
  // A code is taken without comparing it to the named types; the bound keeps the cast to int from
  // changing the value. A text that matched no name also ends at the error below.
  if (node.value.isUnsigned() && node.value.unsignedValue() <= INT32_MAX)
    return static_cast<int>(node.value.unsignedValue());
  failAt(node.pointer(),
         "expected a channel type: number, distance, percent, angle or a type code");
}

KeyShape keyShape(const Node &node) {
  if (node.value.isText())
    for (const ShapeName &entry : KEY_SHAPE_NAMES)
      if (node.value.text() == entry.name) return entry.shape;
  failAt(node.pointer(), "expected a key shape: tcb, linear or stepped");
}

// Leaves out as it was when the field is missing, so the default set by Key stays.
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

// Returns the keys in file order. Two keys at one time are an error wherever they stand in the
// list.
std::vector<Key> readKeys(const Node &node) {
  std::vector<Key> keys;
  if (node.value.isList()) keys.reserve(node.value.size());
  // Keys come in time order as a rule; only out of order can one repeat a time.
  std::set<double> times;
  forEachElement(node, "keys", [&](const Node &element) {
    keys.push_back(readKey(element));
    const double time = keys.back().time;
    // While times is empty, the keys so far rise strictly, so comparing with the previous one is
    // enough. Times 0, 1, 2 never fill the set; with 0, 2, 1 the third key fills it, and from then
    // on each key is looked up there.
    const bool inOrder = times.empty() && (keys.size() == 1 || keys[keys.size() - 2].time < time);
    if (inOrder) return;
    // Adds the earlier keys but not the newest, whose own insert below then tells whether its time
    // is taken. With 0, 1, 1 the set gets 0 and 1, and inserting the last 1 fails.
    if (times.empty())
      for (std::size_t k = 0; k + 1 < keys.size(); ++k) times.insert(keys[k].time);
    if (!times.insert(time).second)
      failAt(element.pointer() + "/time", "a second key at the same time");
  });
  return keys;
}

// Item channels may leave out the type: they then name a motion channel.
ChannelDoc readChannel(const Node &node, bool inItemGroup) {
  expectObject(node, {"name", "type", "envelope", "keys"});
  ChannelDoc doc;
  doc.name = nameOrNull(requiredMember(node, "name", "a text or null"));
  if (std::optional<Node> type = optionalMember(node, "type")) {
    // Without a type, buildChannel looks the channel up by name and dereferences that name, so a
    // missing type is accepted only together with a motion channel's name.
    doc.type = channelType(*type);
  } else if (!inItemGroup || !doc.name || !isMotionChannel(*doc.name)) {
    failAt(node.pointer() + "/type",
           "missing; expected a channel type (only an item's motion channels leave it out)");
  }
  if (std::optional<Node> envelope = optionalMember(node, "envelope")) {
    if (!envelope->value.isBoolean()) failAt(envelope->pointer(), "expected true or false");
    // Even "envelope": true is refused without a type, since no channel is added then and the flag
    // would have no effect.
    if (!doc.type) failAt(envelope->pointer(), "a motion channel always has an envelope");
    doc.envelope = envelope->value.boolean();
  }
  if (std::optional<Node> keys = optionalMember(node, "keys")) {
    // Needs the envelope field to have been read already; when that field is missing, doc.envelope
    // is still true and keys are accepted.
    if (!doc.envelope) failAt(keys->pointer(), "a channel without an envelope has no keys");
    // Set even for an empty list: "keys": [] clears the keys the channel has, while leaving the
    // field out keeps them.
    doc.keys = readKeys(*keys);
  }
  return doc;
}

GroupDoc readGroup(const Node &node, int depth) {
  // Callers start at depth 1, so a group at depth 64 is read and one at 65 fails. Being checked
  // first, this also bounds the recursion here and in buildGroupContents, which follows the same
  // nesting.
  if (depth > MAX_GROUP_DEPTH)
    failAt(node.pointer(), "groups nested deeper than " + std::to_string(MAX_GROUP_DEPTH));
  expectObject(node, {"name", "channels", "groups"});
  GroupDoc doc;
  doc.name = nameOrNull(requiredMember(node, "name", "a text or null"));
  // Passing false means a channel inside a group needs a type, even when the group belongs to an
  // item.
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
  // Only these channels, directly in the item's own group, may leave out their type.
  doc.channels =
      readList(node, "channels", "channels", [](const Node &n) { return readChannel(n, true); });
  doc.groups = readList(node, "groups", "groups", [](const Node &n) { return readGroup(n, 1); });
  // Bones are read with withBones false, where expectObject has already refused a "bones" field,
  // so this list is then empty and the recursion ends after one level.
  doc.bones = readList(node, "bones", "bones", [](const Node &n) { return readItem(n, false); });
  return doc;
}

// Compares in 64 bits before narrowing, so a value out of range is reported instead of wrapped:
// for int16_t, 32767 and -32768 pass and 32768 fails; for uint32_t, -1 fails against the low bound
// of 0.
template <typename Int>
Int integerValue(const Node &node) {
  constexpr auto low = std::numeric_limits<Int>::min();
  constexpr auto high = std::numeric_limits<Int>::max();
  if (node.value.isUnsigned()) {
    if (node.value.unsignedValue() <= static_cast<uint64_t>(high))
      return static_cast<Int>(node.value.unsignedValue());
  } else if (node.value.isWhole()) {
    const int64_t number = node.value.signedValue();
    if (number >= low && number <= static_cast<int64_t>(high)) return static_cast<Int>(number);
  }
  failAt(node.pointer(),
         "expected an integer from " + std::to_string(low) + " to " + std::to_string(high));
}

// The bits of a float named by its text; floats travel as bits from here on
// (see floatFromBits).
std::optional<uint32_t> namedFloat(std::string_view name) {
  if (name == "inf") return bitsOf(std::numeric_limits<float>::infinity());
  if (name == "-inf") return bitsOf(-std::numeric_limits<float>::infinity());
  if (name == "nan") return QUIET_NAN_BITS;
  uint32_t bits = 0;
  // Six characters of prefix and exactly eight hex digits, which fill 32 bits and cannot overflow
  // them. The prefix is skipped because from_chars does not accept "0x".
  if (name.size() != 14 || name.compare(0, 6, "nan:0x") != 0) return std::nullopt;
  auto [end, error] = std::from_chars(name.data() + 6, name.data() + name.size(), bits, 16);
  // from_chars stops at the first character that is not a hex digit, so the end must be checked
  // too.
  if (error != std::errc() || end != name.data() + name.size()) return std::nullopt;
  const bool nan =
      (bits & FLOAT_EXPONENT_BITS) == FLOAT_EXPONENT_BITS && (bits & FLOAT_MANTISSA_BITS) != 0;
  // Other bit patterns have a form of their own: 7f800000 is infinity and 3f800000 is 1.0, so both
  // are refused here, while 7fc00001 is accepted.
  if (!nan) return std::nullopt;
  return bits;
}

// Numbers up to halfway past the largest float round to it; further out
// they would round to infinity, which the file writes as "inf".
constexpr double FLOAT_ROUNDING_LIMIT = 0x1.ffffffp+127;

StoredValue floatValue(const Node &node) {
  if (node.value.isNumber()) {
    const double number = node.value.number();
    const double largest = std::numeric_limits<float>::max();
    // The clamp comes before the cast because converting a double beyond the float range is
    // undefined. 3.4028235e38 lies just above the largest float but below the limit, so it becomes
    // the largest float; 1e39 is refused.
    if (std::fabs(number) < FLOAT_ROUNDING_LIMIT)
      return static_cast<float>(std::clamp(number, -largest, largest));
  } else if (node.value.isText()) {
    if (std::optional<uint32_t> named = namedFloat(node.value.text()))
      return floatFromBits(*named);
  }
  failAt(node.pointer(),
         "expected a 32-bit float: a number, \"inf\", \"-inf\", \"nan\" or \"nan:0x\" and 8 hex "
         "digits");
}

StoredValue readValue(const Node &node) {
  // The count is checked first, so that first() below has a field to return and a second tag is
  // not ignored.
  if (!node.value.isObject() || node.value.size() != 1)
    failAt(node.pointer(), "expected one typed value such as {\"i4\": 2} or {\"str\": \"text\"}");
  const std::string_view tag = node.value.first().key();
  const Node inner{node.value.first(), &node, tag};
  // The tag, not the size of the number, decides which type the block stores: {"i2": 5} and {"i4":
  // 5} give different values to the handler that loads them.
  if (tag == "i2") return integerValue<int16_t>(inner);
  if (tag == "i4") return integerValue<int32_t>(inner);
  if (tag == "u4") return integerValue<uint32_t>(inner);
  if (tag == "fp") return floatValue(inner);
  if (tag == "str") return text(inner);
  failAt(inner.pointer(), "unknown value type; expected i2, i4, u4, fp or str");
}

ValueStream blockOf(const Node &node) {
  ValueStream block;
  if (node.value.isList()) block.reserve(node.value.size());
  forEachElement(node, "typed values",
                 [&](const Node &value) { block.push_back(readValue(value)); });
  return block;
}

ValueStream readInstance(const Node &node) {
  expectObject(node, {"server", "block"});
  const Node server = requiredMember(node, "server", "a text");
  // A block named for another server is refused before its values are read.
  if (text(server) != MODULE_SERVER_NAME)
    failAt(server.pointer(),
           std::string("expected \"") + MODULE_SERVER_NAME + "\", the server this host runs");
  return blockOf(requiredMember(node, "block", "a list of typed values"));
}

void readItems(const Node &node, SceneDoc &doc) {
  expectObject(node, {"objects", "lights", "cameras"});
  doc.objects =
      readList(node, "objects", "objects", [](const Node &n) { return readItem(n, true); });
  doc.lights = readList(node, "lights", "lights", [](const Node &n) { return readItem(n, false); });
  doc.cameras =
      readList(node, "cameras", "cameras", [](const Node &n) { return readItem(n, false); });
}

}  // namespace

// The result holds copies and no views into json, which lets loadSceneFile release the document
// before it builds the scene. Only fps and time are required: {"fps": 30, "time": 0} describes an
// empty scene.
SceneDoc readScene(const JsonDocument &json) {
  const Node root{json.root()};
  expectObject(root, {"fps", "time", "items", "channels", "groups", "instances"});
  SceneDoc doc;
  const Node fps = requiredMember(root, "fps", "the frames per second");
  doc.fps = finiteNumber(fps);
  // Zero is refused as well as negative rates; time below has no such limit and may be negative.
  if (doc.fps <= 0) failAt(fps.pointer(), "expected a number of frames per second above 0");
  doc.time = finiteNumber(requiredMember(root, "time", "the scene time in seconds"));
  if (std::optional<Node> items = optionalMember(root, "items")) readItems(*items, doc);
  doc.channels =
      readList(root, "channels", "channels", [](const Node &n) { return readChannel(n, false); });
  doc.groups = readList(root, "groups", "groups", [](const Node &n) { return readGroup(n, 1); });
  doc.blocks = readList(root, "instances", "instances", readInstance);
  return doc;
}

// The list is the root here, so error pointers start at the element, as in "/0/i4".
ValueStream readBlock(const JsonDocument &json) { return blockOf(Node{json.root()}); }

}  // namespace simhost::scenefile
