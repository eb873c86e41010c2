// The host's save and load states: a handler instance's block is a stream
// of typed values (16-bit, 32-bit signed and unsigned integers, 32-bit
// floats, texts), kept in memory and written to the scene file value by value.
//
// Reading rules, so that a reader never crashes or sees garbage on any stream:
// - A read takes the next values in order. Past the end, numbers read as 0
//   and texts as "no text".
// - A numeric read of a number of another type converts it: integers keep
//   their value, held at the target type's limits; floats truncate toward
//   zero (NaN gives 0) when read as integers.
// - A read never takes a value of the other kind: a numeric read that meets
//   a text yields 0 and leaves the text; readStr that meets a number yields
//   -1 and leaves the number. The block format relies on the latter: a list
//   of texts ends at the first number.
// - readStr copies the text up to its first NUL, at most max - 1 characters,
//   always terminated, and returns the number copied (0 for an empty text,
//   which it takes).
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "host/api.h"

namespace simhost {

// One value, tagged by its type: i2, i4, u4, fp, str in that order.
using StoredValue = std::variant<int16_t, int32_t, uint32_t, float, std::string>;
using ValueStream = std::vector<StoredValue>;

// The tag of a value as the scene file writes it: "i2", "i4", "u4", "fp", "str".
const char *valueTag(const StoredValue &value);

// A stored float made from its bits, and the bits of a float. Both copy bytes,
// never the float itself: on 32-bit x86 a float that passes through the x87
// registers comes out with a signalling NaN made quiet.
StoredValue floatFromBits(uint32_t bits);
uint32_t bitsOf(const float &value);

// A save state that appends every typed write to a stream.
class StreamWriter {
 public:
  StreamWriter();
  StreamWriter(const StreamWriter &) = delete;  // the state points at this writer
  StreamWriter &operator=(const StreamWriter &) = delete;
  const SaveState &state() const { return state_; }
  const ValueStream &values() const { return values_; }
  ValueStream take() { return std::move(values_); }
  // Empties the writer for another save, keeping the room it has.
  void clear() {
    values_.clear();
    faults.clear();
  }
  // Writes that could not be stored; the module is never thrown at.
  std::vector<std::string> faults;

 private:
  friend struct WriterAccess;
  ValueStream values_;
  SaveState state_{};
};

// A load state that reads a stream from its start, by the rules above.
class StreamReader {
 public:
  explicit StreamReader(const ValueStream &values);
  StreamReader(const StreamReader &) = delete;  // the state points at this reader
  StreamReader &operator=(const StreamReader &) = delete;
  const LoadState &state() const { return state_; }
  // Number of values taken so far.
  std::size_t position() const { return next_; }

 private:
  friend struct ReaderAccess;
  const ValueStream &values_;
  std::size_t next_ = 0;
  LoadState state_{};
};

}  // namespace simhost
