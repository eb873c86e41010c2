// Writes JSON text laid out for people, as the scene file is: a list or an
// object that fits in LINE_WIDTH columns where it stands goes on one line,
// ", " between its elements; a larger one gets one element a line, each two
// spaces deeper than the line of its opening bracket. Numbers and texts are
// written as nlohmann-json writes them.
//
// The values come in document order and go straight into the text: no tree
// of the document is made. A list or object is written on one line until it
// cannot fit any more; then it and the lists and objects around it that are
// still on one line are laid out again, which moves about a line of text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace simhost {

class JsonWriter {
 public:
  static constexpr std::size_t LINE_WIDTH = 100;

  explicit JsonWriter(std::string &out) : out_(out) {}

  void beginObject() { begin('{'); }
  void beginList() { begin('['); }
  void end();
  // The name of the next field of the object being written.
  void key(std::string_view name);

  void number(double value);  // null when not finite, as nlohmann writes it
  void integer(int64_t value);
  void unsignedInteger(uint64_t value);
  void boolean(bool value) { scalar(value ? "true" : "false"); }
  void null() { scalar("null"); }
  // A Latin-1 text, written in UTF-8 with JSON's escapes.
  void latin1Text(std::string_view latin1);

 private:
  struct Open {
    std::size_t start;         // where the opening bracket is
    std::size_t limit;         // the end of the text must not pass it on one line
    std::size_t indent;        // the columns before the bracket's line
    std::size_t firstElement;  // its elements' starts in starts_, while on one line
    std::size_t count = 0;     // elements begun
    bool object;
  };

  void begin(char bracket);
  void beginValue();
  void beginElement(Open &open);
  void scalar(std::string_view text);
  void quoted(std::string_view latin1);
  void written();
  void layOut(std::size_t last);

  std::string &out_;
  std::vector<Open> open_;
  // open_[oneLine_] and the lists and objects in it are still on one line.
  std::size_t oneLine_ = 0;
  std::vector<std::size_t> starts_;
  std::string moving_;  // the text being laid out again
};

}  // namespace simhost
