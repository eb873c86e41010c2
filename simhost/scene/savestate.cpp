#include "simhost/scene/savestate.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

namespace simhost {

namespace {

// A number of any stored type, as the target type: integers held at the
// target's limits, floats truncated toward zero, NaN as 0.
template <typename Target>
Target convertNumber(double value) {
  if constexpr (std::is_floating_point_v<Target>) {
    return static_cast<Target>(value);
  } else {
    if (std::isnan(value)) return 0;
    constexpr double low = std::numeric_limits<Target>::min();
    constexpr double high = std::numeric_limits<Target>::max();
    if (value <= low) return std::numeric_limits<Target>::min();
    if (value >= high) return std::numeric_limits<Target>::max();
    return static_cast<Target>(value);
  }
}

// The value as a double when it is a number (every stored number fits exactly).
// get_if rather than holds_alternative or visit: each read of a bank asks this
// of every value, and those are calls in the sanitizer builds. Returned, not
// written through a reference: a local whose address is taken gets guard
// zones set up and cleared on every read in AddressSanitizer's builds.
std::optional<double> numberOf(const StoredValue &value) {
  if (const auto *number = std::get_if<int16_t>(&value)) return *number;
  if (const auto *number = std::get_if<int32_t>(&value)) return *number;
  if (const auto *number = std::get_if<uint32_t>(&value)) return *number;
  if (const auto *number = std::get_if<float>(&value)) return *number;
  return std::nullopt;
}

}  // namespace

const char *valueTag(const StoredValue &value) {
  static const char *const tags[] = {"i2", "i4", "u4", "fp", "str"};
  return tags[value.index()];
}

StoredValue floatFromBits(uint32_t bits) {
  StoredValue value{std::in_place_type<float>};
  std::memcpy(&std::get<float>(value), &bits, sizeof bits);
  return value;
}

uint32_t bitsOf(const float &value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The writes are entry points of the module; a value that cannot be
// stored (no memory) is a fault of the writer, never an exception.
struct WriterAccess {
  static void lost(StreamWriter &writer) noexcept {
    try {
      writer.faults.emplace_back("a value could not be stored");
    } catch (...) {
    }
  }

  // Each value is copied as bytes, so floats keep every bit (see floatFromBits).
  template <typename Number>
  static void writeNumbers(void *data, const Number *values, int count) noexcept {
    auto *writer = static_cast<StreamWriter *>(data);
    try {
      for (int i = 0; values && i < count; ++i) {
        StoredValue &stored = writer->values_.emplace_back(std::in_place_type<Number>);
        std::memcpy(std::get_if<Number>(&stored), &values[i], sizeof(Number));
      }
    } catch (...) {
      lost(*writer);
    }
  }

  static void writeText(void *data, const char *text) noexcept {
    auto *writer = static_cast<StreamWriter *>(data);
    try {
      writer->values_.emplace_back(std::string(text ? text : ""));
    } catch (...) {
      lost(*writer);
    }
  }
};

struct ReaderAccess {
  // The next value when there is one.
  static const StoredValue *peek(const StreamReader &reader) noexcept {
    if (reader.next_ >= reader.values_.size()) return nullptr;
    return &reader.values_[reader.next_];
  }

  template <typename Number>
  static int readNumbers(void *data, Number *values, int count) noexcept {
    auto *reader = static_cast<StreamReader *>(data);
    int taken = 0;
    for (int i = 0; values && i < count; ++i) {
      values[i] = 0;
      const StoredValue *next = peek(*reader);
      if (!next) continue;
      // Same type: copied as bytes, so floats keep every bit (NaN payloads
      // too). It is the common case, asked first.
      if (const Number *same = std::get_if<Number>(next)) {
        std::memcpy(&values[i], same, sizeof(Number));
      } else {
        const std::optional<double> number = numberOf(*next);
        if (!number) continue;
        values[i] = convertNumber<Number>(*number);
      }
      ++reader->next_;
      ++taken;
    }
    return taken;
  }

  static int readText(void *data, char *buffer, int max) noexcept {
    auto *reader = static_cast<StreamReader *>(data);
    if (!buffer || max < 1) return -1;
    buffer[0] = '\0';
    const StoredValue *next = peek(*reader);
    const std::string *stored = next ? std::get_if<std::string>(next) : nullptr;
    if (!stored) return -1;
    const std::string &text = *stored;
    std::size_t length = strnlen(text.c_str(), static_cast<std::size_t>(max - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    ++reader->next_;
    return static_cast<int>(length);
  }
};

StreamWriter::StreamWriter() {
  // Room for a full bank (64 sliders of 8 values and a few path names each),
  // so that saving one does not move the values it already wrote.
  values_.reserve(1024);
  state_.writeData = this;
  state_.writeI2 = WriterAccess::writeNumbers<int16_t>;
  state_.writeI4 = WriterAccess::writeNumbers<int32_t>;
  state_.writeU4 = WriterAccess::writeNumbers<uint32_t>;
  state_.writeFP = WriterAccess::writeNumbers<float>;
  state_.writeStr = WriterAccess::writeText;
}

StreamReader::StreamReader(const ValueStream &values) : values_(values) {
  state_.readData = this;
  state_.readI2 = ReaderAccess::readNumbers<int16_t>;
  state_.readI4 = ReaderAccess::readNumbers<int32_t>;
  state_.readU4 = ReaderAccess::readNumbers<uint32_t>;
  state_.readFP = ReaderAccess::readNumbers<float>;
  state_.readStr = ReaderAccess::readText;
}

}  // namespace simhost
