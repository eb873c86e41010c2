// A JSON text read for the scene file: checked as nlohmann-json's parser
// reads it, and more strictly (a field given twice, a NUL character in a text
// or field name, lists and objects nested deeper than MAX_NESTING levels are
// refused), and held compactly: every value in 16 bytes, in document order,
// with its texts in one block and field names kept once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace simhost {

class JsonDocument;

// One value of a document, which must outlive it.
class JsonValue {
 public:
  bool isObject() const { return type() == OBJECT; }
  bool isList() const { return type() == LIST; }
  bool isText() const { return type() == TEXT; }
  bool isNull() const { return type() == NULL_VALUE; }
  bool isBoolean() const { return type() == BOOLEAN; }
  bool isNumber() const { return type() >= SIGNED; }
  // A whole number written without fraction or exponent: of 0 or more
  // (isUnsigned), or of either sign (isWhole).
  bool isUnsigned() const { return type() == UNSIGNED; }
  bool isWhole() const { return type() == SIGNED || type() == UNSIGNED; }

  double number() const;
  uint64_t unsignedValue() const;
  int64_t signedValue() const;
  bool boolean() const;
  std::string_view text() const;

  // The elements of a list or the fields of an object, in order.
  std::size_t size() const;
  JsonValue first() const { return {doc_, index_ + 1}; }
  JsonValue next() const;
  // The name of this value's field in its object.
  std::string_view key() const;
  std::optional<JsonValue> find(std::string_view key) const;

 private:
  friend class JsonDocument;
  friend class DocumentBuilder;
  enum Type : uint8_t { NULL_VALUE, BOOLEAN, TEXT, LIST, OBJECT, SIGNED, UNSIGNED, FLOAT };
  JsonValue(const JsonDocument *doc, uint32_t index) : doc_(doc), index_(index) {}
  Type type() const;

  const JsonDocument *doc_;
  uint32_t index_;
};

class JsonDocument {
 public:
  // Lists and objects may nest this deep: room for the deepest groups of a
  // scene (two levels each) with their channels and keys, and far less than
  // would exhaust the stack of the code that reads the document.
  static constexpr int MAX_NESTING = 256;

  // Reads the text once, through the JSON library's SAX interface, and
  // throws std::runtime_error at its first fault, naming the place: "line L,
  // column C: ..." for the text's syntax and nesting, the JSON pointer of the
  // value for a NUL character or a field given twice.
  static JsonDocument parse(std::string_view text);

  JsonValue root() const { return {this, 0}; }

 private:
  friend class JsonValue;
  friend class DocumentBuilder;

  // A list or object: payload is the index past its last value, count its
  // elements. A text: payload is its start in texts_, count its length.
  // Numbers and true/false: payload holds the value.
  struct Node {
    uint64_t payload;
    uint32_t count;
    uint32_t typeAndKey;  // the type in the low 3 bits, above them the
                          // field name's number + 1 (0: not in an object)
  };
  static_assert(sizeof(Node) == 16);

  std::vector<Node> nodes_;
  std::string texts_;
  std::vector<std::string> keys_;
};

// The JSON pointer step of a field name: "/" and the name with "~" and "/"
// escaped.
std::string pointerStep(std::string_view key);

// The error of a damaged document: "POINTER: message" ("/" for the whole
// document).
std::string placed(const std::string &pointer, const std::string &message);

// Throws the error of a damaged document: "POINTER: message" ("/" for the
// whole document).
[[noreturn]] void failAt(const std::string &pointer, const std::string &message);

}  // namespace simhost
