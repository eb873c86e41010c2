#include "simhost/host/jsondoc.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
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

// The most values a text can hold: one per list or object opened and one
// after each comma, and the first.
std::size_t mostValues(std::string_view text) {
  std::size_t values = 1;
  for (const char c : text) values += (c == ',') | (c == '[') | (c == '{');
  return values;
}

// The parser's way through the text: a character at a time, leaving behind
// how far it has read, so that the values it reports can be placed in the
// text.
class ReadingPoint {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char *;
  using reference = const char &;

  ReadingPoint(const char *at, const char **read) : at_(at), read_(read) {}
  reference operator*() const { return *at_; }
  ReadingPoint &operator++() {
    *read_ = ++at_;
    return *this;
  }
  ReadingPoint operator++(int) {
    ReadingPoint before = *this;
    ++*this;
    return before;
  }
  bool operator==(const ReadingPoint &other) const { return at_ == other.at_; }

 private:
  const char *at_;
  const char **read_;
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

std::string placed(const std::string &pointer, const std::string &message) {
  return (pointer.empty() ? std::string("/") : pointer) + ": " + message;
}

void failAt(const std::string &pointer, const std::string &message) {
  throw std::runtime_error(placed(pointer, message));
}

// The parser's events made into the document's values. It refuses what a
// document would keep silently: a field given twice in one object (the
// last would win), a NUL character in a text (names would end there), and
// lists and objects nested deeper than MAX_NESTING (the code reading the
// document recurses). It follows the pointer of the value being read so
// that it can name it. A refusal or a syntax error stops the parser, with
// the message in error().
class DocumentBuilder final : public nlohmann::json_sax<Json> {
 public:
  // Reads doc from text; the parser leaves in read how far it has read.
  DocumentBuilder(JsonDocument &doc, std::string_view text, const char *const &read)
      : doc_(doc), text_(text), read_(read) {}

  const std::string &error() const { return error_; }

  bool parse_error(std::size_t position, const std::string &,
                   const Json::exception &error) override {
    // A number too large for a double fails without a place of its own.
    return refuse(lineAndColumn(text_, position) + ": " + reasonOf(error.what()));
  }

  bool null() override { return add(JsonValue::NULL_VALUE, 0); }
  bool boolean(bool value) override { return add(JsonValue::BOOLEAN, value); }
  bool number_integer(number_integer_t value) override {
    return add(JsonValue::SIGNED, static_cast<uint64_t>(value));
  }
  bool number_unsigned(number_unsigned_t value) override {
    return add(JsonValue::UNSIGNED, value);
  }
  bool number_float(number_float_t value, const string_t &) override {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return add(JsonValue::FLOAT, bits);
  }
  bool binary(binary_t &) override {  // not in a JSON text
    return refuse("/: binary data");
  }
  bool string(string_t &value) override {
    beginValue();
    if (value.find('\0') != std::string::npos)
      return refuseAt(pointer(),
                      "a NUL character (\\u0000) in a text; names and texts cannot hold one");
    if (!place(JsonValue::TEXT, doc_.texts_.size(), value.size())) return false;
    doc_.texts_ += value;
    return true;
  }
  bool start_object(std::size_t) override { return open(true); }
  bool start_array(std::size_t) override { return open(false); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t &name) override {
    Frame &object = frames_.back();
    if (name.find('\0') != std::string::npos)
      return refuseAt(pointer(withoutNul(name)), "a NUL character (\\u0000) in a field name");
    object.key = keyNumber(name, keys_.size() > object.firstKey ? keys_.back() + 1 : 0);
    if (object.key == NO_KEY) return false;
    const bool seen = object.seen ? !object.seen->insert(object.key).second
                                  : std::find(keys_.begin() + object.firstKey, keys_.end(),
                                              object.key) != keys_.end();
    if (seen) return refuseAt(pointer(), "the field is given twice");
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

  // Stops the parser with message.
  bool refuse(std::string message) {
    error_ = std::move(message);
    return false;
  }
  bool refuseAt(const std::string &pointer, const std::string &message) {
    return refuse(placed(pointer, message));
  }

  // A value begins: in a list it takes the next index.
  void beginValue() {
    if (!frames_.empty() && !frames_.back().object) ++frames_.back().count;
  }

  bool place(uint8_t type, uint64_t payload, std::size_t count) {
    if (doc_.nodes_.size() >= std::numeric_limits<uint32_t>::max() ||
        count > std::numeric_limits<uint32_t>::max())
      return refuse("the text holds more than a reader of 4 GB can take");
    const bool field = !frames_.empty() && frames_.back().object;
    const uint32_t key = field ? frames_.back().key + 1 : 0;
    doc_.nodes_.push_back({payload, static_cast<uint32_t>(count),
                           static_cast<uint32_t>(type) | key << 3});
    return true;
  }

  bool add(uint8_t type, uint64_t payload) {
    beginValue();
    return place(type, payload, 0);
  }

  // The parser has just read the opening bracket, so read_ places it.
  bool open(bool object) {
    if (frames_.size() == JsonDocument::MAX_NESTING)
      return refuse(lineAndColumn(text_, static_cast<std::size_t>(read_ - text_.data())) +
                    ": lists and objects nested deeper than " +
                    std::to_string(JsonDocument::MAX_NESTING) + " levels");
    beginValue();
    if (!place(object ? JsonValue::OBJECT : JsonValue::LIST, 0, 0)) return false;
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
      if (doc_.keys_.size() >= (1u << 29) - 1) {
        refuse("the text holds more field names than a reader can take");
        return NO_KEY;
      }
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
  std::string_view text_;
  const char *const &read_;
  std::string error_;
  std::vector<Frame> frames_;
  std::vector<uint32_t> keys_;  // the field names of the open objects
  std::unordered_map<std::string, uint32_t> numbers_;
  std::vector<uint32_t> guesses_;  // by the number of the field before + 1
};

JsonDocument JsonDocument::parse(std::string_view text) {
  JsonDocument doc;
  doc.nodes_.reserve(mostValues(text));
  const char *read = text.data();
  DocumentBuilder builder(doc, text, read);
  if (!Json::sax_parse(ReadingPoint(text.data(), &read),
                       ReadingPoint(text.data() + text.size(), &read), &builder))
    throw std::runtime_error(builder.error());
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
