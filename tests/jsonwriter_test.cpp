#include "simhost/host/jsonwriter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "simhost/host/latin1.h"

namespace simhost {
namespace {

using Json = nlohmann::ordered_json;

// The layout the scene file has always had, made from a whole document:
// the inline text of each value measured where it stands.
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

void laidOut(std::string &out, const Json &value, std::size_t indent) {
  const std::string single = inlineText(value);
  if (!value.is_structured() || indent + single.size() <= JsonWriter::LINE_WIDTH) {
    out += single;
    return;
  }
  const bool object = value.is_object();
  out += object ? "{\n" : "[\n";
  for (auto element = value.begin(); element != value.end(); ++element) {
    if (element != value.begin()) out += ",\n";
    out.append(indent + 2, ' ');
    if (object) out += Json(element.key()).dump() + ": ";
    laidOut(out, *element, indent + 2);
  }
  out += "\n";
  out.append(indent, ' ');
  out += object ? "}" : "]";
}

// The same document given to the writer value by value (texts are ASCII).
void write(JsonWriter &writer, const Json &value) {
  if (value.is_object()) {
    writer.beginObject();
    for (auto field = value.begin(); field != value.end(); ++field) {
      writer.key(field.key());
      write(writer, field.value());
    }
    writer.end();
  } else if (value.is_array()) {
    writer.beginList();
    for (const Json &element : value) write(writer, element);
    writer.end();
  } else if (value.is_string()) {
    writer.latin1Text(value.get<std::string>());
  } else if (value.is_number_unsigned()) {
    writer.unsignedInteger(value.get<uint64_t>());
  } else if (value.is_number_integer()) {
    writer.integer(value.get<int64_t>());
  } else if (value.is_number()) {
    writer.number(value.get<double>());
  } else if (value.is_boolean()) {
    writer.boolean(value.get<bool>());
  } else {
    writer.null();
  }
}

std::string written(const Json &document) {
  std::string out;
  JsonWriter writer(out);
  write(writer, document);
  return out;
}

std::string expected(const Json &document) {
  std::string out;
  laidOut(out, document, 0);
  return out;
}

// A document of lists, objects and scalars of many sizes, the same for a seed.
Json randomDocument(unsigned &seed, int depth) {
  auto next = [&seed](unsigned below) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % below;
  };
  const unsigned kind = depth > 7 ? 2 + next(4) : next(6);
  if (kind < 2) {
    Json container = kind == 0 ? Json::array() : Json::object();
    const unsigned size = next(6) == 0 ? 0 : 1 + next(kind == 0 ? 12 : 5);
    for (unsigned i = 0; i < size; ++i) {
      Json element = randomDocument(seed, depth + 1);
      if (kind == 0)
        container.push_back(std::move(element));
      else
        container[std::string(1 + next(9), static_cast<char>('a' + i))] = std::move(element);
    }
    return container;
  }
  if (kind == 2) return next(1000) / 8.0 - 60;
  if (kind == 3) return std::string(next(30), 'x');
  if (kind == 4) return static_cast<int>(next(100000)) - 50000;
  return nullptr;
}

TEST(JsonWriter, LaysOutAsAWholeDocumentWould) {
  unsigned seed = 7;
  for (int i = 0; i < 400; ++i) {
    const Json document = randomDocument(seed, 0);
    ASSERT_EQ(written(document), expected(document)) << "document " << i;
  }
}

TEST(JsonWriter, ListsJustFittingOrNotAtEachDepth) {
  // A list of n numbers of one digit is 3n characters wide; at each depth the
  // widths cross the line's end.
  for (int depth = 0; depth < 4; ++depth) {
    for (int n = 20; n < 40; ++n) {
      Json document = Json::array();
      for (int i = 0; i < n; ++i) document.push_back(i % 10);
      for (int d = 0; d < depth; ++d) document = Json::array({document, "x"});
      EXPECT_EQ(written(document), expected(document)) << "depth " << depth << ", n " << n;
    }
  }
}

TEST(JsonWriter, ListsDeeperThanTheLineIsWide) {
  Json document = Json::array();
  for (int d = 0; d < 60; ++d) document = Json::array({document});
  EXPECT_EQ(written(document), expected(document));
}

TEST(JsonWriter, NumbersAsNlohmannWritesThem) {
  const double numbers[] = {0.0,    -0.0,   1.0,     0.1,      -2.5,    1e-5,   1e-4,
                            123456, 1e15,   1e16,    1e21,     1e300,   5e-324, 1.0 / 3,
                            1e-7,   33.33,  -1e-300, 4.35,     0x1.fffffffffffffp+1023,
                            HUGE_VAL, std::numeric_limits<double>::quiet_NaN()};
  for (double number : numbers) {
    std::string out;
    JsonWriter(out).number(number);
    EXPECT_EQ(out, Json(number).dump()) << number;
  }
  const Json whole = Json::array({std::numeric_limits<int64_t>::min(), -1, 0,
                                  std::numeric_limits<uint64_t>::max()});
  EXPECT_EQ(written(whole), expected(whole));
}

// Any double, written and read back by the JSON library, is the same double,
// in no more characters than the library itself writes and in the same
// notation (plain or with an exponent).
TEST(JsonWriter, NumbersReadBackBitForBitInTheShortestDigits) {
  uint64_t state = 0x9e3779b97f4a7c15u;
  int shorter = 0;
  for (int i = 0; i < 200000; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // Every binary exponent, and some numbers of few digits among them.
    const uint64_t bits = i % 4 == 0 ? std::bit_cast<uint64_t>(static_cast<double>(state % 100000) /
                                                                 std::pow(10.0, i % 23 - 11))
                                     : state;
    const double number = std::bit_cast<double>(bits);
    if (!std::isfinite(number)) continue;
    std::string out;
    JsonWriter(out).number(number);
    const std::string theirs = Json(number).dump();
    ASSERT_EQ(std::bit_cast<uint64_t>(Json::parse(out).get<double>()), bits) << out;
    ASSERT_LE(out.size(), theirs.size()) << out << " against " << theirs;
    ASSERT_EQ(out.find('e') == std::string::npos, theirs.find('e') == std::string::npos)
        << out << " against " << theirs;
    shorter += out.size() < theirs.size();
  }
  EXPECT_GT(shorter, 0);  // the library's digits are not always the shortest
}

TEST(JsonWriter, TextsInUtf8WithTheEscapesOfNlohmann) {
  const char *const texts[] = {"",          "plain",       "quote \" and \\ backslash",
                               "\b\f\n\r\t", "\x01\x1f\x7f", "Caf\xE9 \xA0\xFF\x80",
                               "a/b~c"};
  for (const char *latin1 : texts) {
    std::string out;
    JsonWriter(out).latin1Text(latin1);
    EXPECT_EQ(out, Json(latin1ToUtf8(latin1)).dump()) << latin1;
  }
}

}  // namespace
}  // namespace simhost
