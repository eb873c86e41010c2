#include "simhost/host/jsondoc.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace simhost {

namespace {

using Json = nlohmann::json;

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

// Refuses lists and objects nested deeper than MAX_NESTING, naming the
// line and column of the first one too deep. A text with such nesting is
// refused for it whatever else is wrong with it; the parser, which would
// find the rest, stops at that depth, so this runs whenever it failed.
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
      if (++depth > JsonDocument::MAX_NESTING)
        throw std::runtime_error(lineAndColumn(text, i + 1) +
                                 ": lists and objects nested deeper than " +
                                 std::to_string(JsonDocument::MAX_NESTING) + " levels");
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}

// The most values a text can hold: one per list or object opened and one
// after each comma, and the first.
std::size_t mostValues(std::string_view text) {
  std::size_t values = 1;
  for (const char c : text) values += (c == ',') | (c == '[') | (c == '{');
  return values;
}

// Thrown by the parser at a list or object too deep; checkNesting names it.
struct TooDeep : std::runtime_error {
  TooDeep()
      : std::runtime_error("lists and objects nested deeper than " +
                           std::to_string(JsonDocument::MAX_NESTING) + " levels") {}
};

std::string withoutNul(std::string_view name) {
  std::string out;
  for (char c : name) out += c == '\0' ? std::string("\\u0000") : std::string(1, c);
  return out;
}

}  // namespace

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

void failAt(const std::string &pointer, const std::string &message) {
  throw std::runtime_error((pointer.empty() ? std::string("/") : pointer) + ": " + message);
}

// The parser's events made into the document's values, remembering where
// the parser failed (a number too large for a double fails without a place
// of its own) and refusing what a document would keep silently: a field
// given twice in one object (the last would win) and a NUL character in a
// text (names would end there). It follows the pointer of the value being
// read so that it can name it.
class DocumentBuilder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  explicit DocumentBuilder(JsonDocument &doc) : doc_(doc) {}
  std::size_t failedAt = 0;
  std::string failure;  // the parser's own text of what went wrong

  // Returning false stops the parser without an exception: parse throws
  // once for a refused text, not a second time for the parser's own.
  template <class Exception>
  bool parse_error(std::size_t position, const std::string &, const Exception &error) {
    failedAt = position;
    failure = error.what();
    return false;
  }

  bool null() { return add(JsonValue::NULL_VALUE, 0); }
  bool boolean(bool value) { return add(JsonValue::BOOLEAN, value); }
  bool number_integer(number_integer_t value) {
    return add(JsonValue::SIGNED, static_cast<uint64_t>(value));
  }
  bool number_unsigned(number_unsigned_t value) { return add(JsonValue::UNSIGNED, value); }
  bool number_float(number_float_t value, const string_t &) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return add(JsonValue::FLOAT, bits);
  }
  bool binary(binary_t &) { return false; }  // not in a JSON text
  bool string(string_t &value) {
    beginValue();
    if (value.find('\0') != std::string::npos)
      failAt(pointer(), "a NUL character (\\u0000) in a text; names and texts cannot hold one");
    place(JsonValue::TEXT, doc_.texts_.size(), value.size());
    doc_.texts_ += value;
    return true;
  }
  bool start_object(std::size_t) { return open(true); }
  bool start_array(std::size_t) { return open(false); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(string_t &name) {
    Frame &object = frames_.back();
    if (name.find('\0') != std::string::npos)
      failAt(pointer(withoutNul(name)), "a NUL character (\\u0000) in a field name");
    object.key = keyNumber(name, keys_.size() > object.firstKey ? keys_.back() + 1 : 0);
    const bool seen = object.seen ? !object.seen->insert(object.key).second
                                  : std::find(keys_.begin() + object.firstKey, keys_.end(),
                                              object.key) != keys_.end();
    if (seen) failAt(pointer(), "the field is given twice");
    keys_.push_back(object.key);
    // An object of many fields looks its names up in a set.
    if (!object.seen && keys_.size() - object.firstKey > MANY_FIELDS)
      object.seen = std::make_unique<std::unordered_set<uint32_t>>(
          keys_.begin() + object.firstKey, keys_.end());
    return true;
  }

 private:
  static constexpr std::size_t MANY_FIELDS = 16;
  static constexpr uint32_t NO_KEY = UINT32_MAX;

  struct Frame {
    std::size_t node;
    bool object;
    uint32_t count = 0;     // the values begun in a list
    uint32_t key = NO_KEY;  // the last field named in an object
    std::size_t firstKey;   // its field names in keys_
    std::unique_ptr<std::unordered_set<uint32_t>> seen;  // them, in an object of many
  };

  // A value begins: in a list it takes the next index.
  void beginValue() {
    if (!frames_.empty() && !frames_.back().object) ++frames_.back().count;
  }

  void place(uint8_t type, uint64_t payload, std::size_t count) {
    if (doc_.nodes_.size() >= std::numeric_limits<uint32_t>::max() ||
        count > std::numeric_limits<uint32_t>::max())
      throw std::runtime_error("the text holds more than a reader of 4 GB can take");
    const bool field = !frames_.empty() && frames_.back().object;
    const uint32_t key = field ? frames_.back().key + 1 : 0;
    doc_.nodes_.push_back({payload, static_cast<uint32_t>(count),
                           static_cast<uint32_t>(type) | key << 3});
  }

  bool add(uint8_t type, uint64_t payload) {
    beginValue();
    place(type, payload, 0);
    return true;
  }

  bool open(bool object) {
    if (frames_.size() == JsonDocument::MAX_NESTING) throw TooDeep();
    beginValue();
    place(object ? JsonValue::OBJECT : JsonValue::LIST, 0, 0);
    frames_.push_back({doc_.nodes_.size() - 1, object, 0, NO_KEY, keys_.size(), nullptr});
    return true;
  }

  bool close() {
    Frame &frame = frames_.back();
    JsonDocument::Node &node = doc_.nodes_[frame.node];
    node.payload = doc_.nodes_.size();
    node.count = frame.object ? static_cast<uint32_t>(keys_.size() - frame.firstKey)
                              : frame.count;
    keys_.resize(frame.firstKey);
    frames_.pop_back();
    return true;
  }

  // The number of a field name; after names the field after the one
  // numbered after - 1 (0: the first field). Objects of one kind give their
  // fields in one order, so the name that came after the time before is
  // tried first.
  uint32_t keyNumber(const std::string &name, uint32_t after) {
    if (after < guesses_.size() && guesses_[after] < doc_.keys_.size() &&
        doc_.keys_[guesses_[after]] == name)
      return guesses_[after];
    if (after >= guesses_.size()) guesses_.resize(after + 1, UINT32_MAX);
    guesses_[after] = lookUp(name);
    return guesses_[after];
  }

  uint32_t lookUp(const std::string &name) {
    auto [found, added] = numbers_.try_emplace(name, static_cast<uint32_t>(doc_.keys_.size()));
    if (added) {
      if (doc_.keys_.size() >= (1u << 29) - 1)
        throw std::runtime_error("the text holds more field names than a reader can take");
      doc_.keys_.push_back(name);
    }
    return found->second;
  }

  // The pointer of the value being read; of a field named name instead of
  // the last one, when given.
  std::string pointer(std::optional<std::string> name = std::nullopt) const {
    std::string out;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      const Frame &frame = frames_[i];
      if (!frame.object)
        out += "/" + std::to_string(frame.count - 1);
      else if (name && i + 1 == frames_.size())
        out += pointerStep(*name);
      else if (frame.key < doc_.keys_.size())
        out += pointerStep(doc_.keys_[frame.key]);
      else
        out += pointerStep("");  // an object before its first field
    }
    return out;
  }

  JsonDocument &doc_;
  std::vector<Frame> frames_;
  std::vector<uint32_t> keys_;  // the field names of the open objects
  std::unordered_map<std::string, uint32_t> numbers_;
  std::vector<uint32_t> guesses_;  // by the number of the field before + 1
};

JsonDocument JsonDocument::parse(std::string_view text) {
  JsonDocument doc;
  doc.nodes_.reserve(mostValues(text));
  DocumentBuilder builder(doc);
  bool parsed;
  try {
    parsed = Json::sax_parse(text, &builder);
  } catch (const Json::exception &error) {
    builder.failure = error.what();
    parsed = false;
  } catch (const std::runtime_error &) {
    checkNesting(text);
    throw;
  }
  if (!parsed) {
    checkNesting(text);
    throw std::runtime_error(lineAndColumn(text, builder.failedAt) + ": " +
                             reasonOf(builder.failure));
  }
  return doc;
}

// ---- Reading values ------------------------------------------------------------

JsonValue::Type JsonValue::type() const {
  return static_cast<Type>(doc_->nodes_[index_].typeAndKey & 7);
}

double JsonValue::number() const {
  const uint64_t payload = doc_->nodes_[index_].payload;
  if (type() == SIGNED) return static_cast<double>(static_cast<int64_t>(payload));
  if (type() == UNSIGNED) return static_cast<double>(payload);
  double value;
  std::memcpy(&value, &payload, sizeof value);
  return value;
}

uint64_t JsonValue::unsignedValue() const { return doc_->nodes_[index_].payload; }
int64_t JsonValue::signedValue() const {
  return static_cast<int64_t>(doc_->nodes_[index_].payload);
}
bool JsonValue::boolean() const { return doc_->nodes_[index_].payload != 0; }

std::string_view JsonValue::text() const {
  const JsonDocument::Node &node = doc_->nodes_[index_];
  return std::string_view(doc_->texts_).substr(node.payload, node.count);
}

std::size_t JsonValue::size() const {
  return isObject() || isList() ? doc_->nodes_[index_].count : 0;
}

JsonValue JsonValue::next() const {
  const bool nested = isObject() || isList();
  return {doc_, nested ? static_cast<uint32_t>(doc_->nodes_[index_].payload) : index_ + 1};
}

std::string_view JsonValue::key() const {
  return doc_->keys_[(doc_->nodes_[index_].typeAndKey >> 3) - 1];
}

std::optional<JsonValue> JsonValue::find(std::string_view name) const {
  if (!isObject()) return std::nullopt;
  JsonValue field = first();
  for (std::size_t i = 0; i < size(); ++i, field = field.next())
    if (field.key() == name) return field;
  return std::nullopt;
}

}  // namespace simhost
