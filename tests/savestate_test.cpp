/*
 * Checks how typed values pass through a save stream and back. Writes go through a table of
 * function pointers, each called with the table's own data pointer, and append tagged values to a
 * list; a reader over such a list hands them out in order and moves its position only when a value
 * is taken. Reads of the wrong kind or past the end must leave defined contents in the caller's
 * buffer, and numbers of another type are converted. Most tests build the list by hand, so reading
 * is checked apart from writing.
 */
#include "simhost/scene/savestate.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace {

using simhost::StoredValue;
using simhost::StreamReader;
using simhost::StreamWriter;
using simhost::ValueStream;

TEST(SaveState, TypedWritesAppendTaggedValuesInOrder) {
  StreamWriter writer;
  const SaveState &save = writer.state();
  const int32_t version = 2;
  const int16_t pair[2] = {100, -3};
  const uint32_t item = 0x10000001u;
  const float colour[3] = {1.0f, 0.5f, 0.25f};
  save.writeI4(save.writeData, &version, 1);
  // The text holds a format specifier and must be stored literally, not expanded.
  save.writeStr(save.writeData, "Title %s");
  save.writeI2(save.writeData, pair, 2);
  save.writeU4(save.writeData, &item, 1);
  save.writeFP(save.writeData, colour, 3);
  save.writeStr(save.writeData, nullptr);

  // An array becomes one value per element with no count stored, so the pair fills places 2 and 3
  // and the colour 5 to 7. The null text is kept as an empty one, which holds its place in the
  // order.
  const ValueStream expected = {
      int32_t{2}, std::string("Title %s"), int16_t{100}, int16_t{-3}, uint32_t{item}, 1.0f, 0.5f,
      0.25f,      std::string("")};
  EXPECT_EQ(writer.values(), expected);
  EXPECT_STREQ(simhost::valueTag(writer.values()[0]), "i4");
  EXPECT_STREQ(simhost::valueTag(writer.values()[1]), "str");
  EXPECT_STREQ(simhost::valueTag(writer.values()[2]), "i2");
  EXPECT_STREQ(simhost::valueTag(writer.values()[4]), "u4");
  EXPECT_STREQ(simhost::valueTag(writer.values()[5]), "fp");
}

TEST(SaveState, FloatsComeBackBitForBit) {
  // Bits are compared because == cannot do it: -0.0f equals 0.0f, and a NaN differs even from
  // itself. The signalling NaN would typically turn quiet on a detour through double.
  const float samples[] = {-6.2831855f,
                           0.1f,
                           -0.0f,
                           std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::infinity(),
                           std::bit_cast<float>(0x7fa00001u)};  // a signalling NaN
  StreamWriter writer;
  writer.state().writeFP(writer.state().writeData, samples, 6);
  StreamReader reader(writer.values());
  float back[6] = {};
  EXPECT_EQ(reader.state().readFP(reader.state().readData, back, 6), 6);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(std::bit_cast<uint32_t>(back[i]), std::bit_cast<uint32_t>(samples[i])) << i;
}

TEST(SaveState, ReadStrTakesTextsAndLeavesNumbers) {
  const ValueStream values = {std::string("Cube"), std::string(""), uint32_t{7}};
  StreamReader reader(values);
  const LoadState &load = reader.state();
  char buffer[8] = "xxxxxxx";
  EXPECT_EQ(load.readStr(load.readData, buffer, 8), 4);
  EXPECT_STREQ(buffer, "Cube");
  EXPECT_EQ(load.readStr(load.readData, buffer, 8), 0);  // an empty text is taken
  EXPECT_STREQ(buffer, "");
  // Any result below 1 counts as no text, so 0 and negative values both pass. An empty text also
  // returns 0, so the return value alone need not tell the two apart.
  EXPECT_LT(load.readStr(load.readData, buffer, 8), 1);  // a number is no text...
  EXPECT_EQ(reader.position(), 2u);                      // ...and stays for the next read
  uint32_t item = 0;
  EXPECT_EQ(load.readU4(load.readData, &item, 1), 1);
  EXPECT_EQ(item, 7u);
}

TEST(SaveState, ReadStrCutsToTheLimitAndStopsAtNul) {
  // The explicit length 5 keeps the embedded NUL and the letters after it in the stored string.
  const ValueStream values = {std::string("abcdefghij"), std::string("ab\0cd", 5)};
  StreamReader reader(values);
  const LoadState &load = reader.state();
  char buffer[8];
  // The limit includes the terminating NUL, so 5 leaves room for four characters. The rest of the
  // text is dropped: the next read starts at the second value.
  EXPECT_EQ(load.readStr(load.readData, buffer, 5), 4);
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_EQ(load.readStr(load.readData, buffer, 8), 2);
  EXPECT_STREQ(buffer, "ab");
  EXPECT_EQ(load.readStr(load.readData, nullptr, 8), -1);
  EXPECT_EQ(load.readStr(load.readData, buffer, 0), -1);
}

TEST(SaveState, ReadsPastTheEndGiveZerosAndNoText) {
  const ValueStream values = {int32_t{5}};
  StreamReader reader(values);
  const LoadState &load = reader.state();
  int32_t numbers[3] = {9, 9, 9};
  // Returns how many values were really read, 1 of 3, and zeroes the remaining places so that no
  // old 9 survives.
  EXPECT_EQ(load.readI4(load.readData, numbers, 3), 1);
  EXPECT_EQ(numbers[0], 5);
  EXPECT_EQ(numbers[1], 0);
  EXPECT_EQ(numbers[2], 0);
  float fp = 3;
  EXPECT_EQ(load.readFP(load.readData, &fp, 1), 0);
  EXPECT_EQ(fp, 0.0f);
  char buffer[4] = "abc";
  EXPECT_LT(load.readStr(load.readData, buffer, 4), 1);
  EXPECT_STREQ(buffer, "");
}

TEST(SaveState, NumericReadOfATextGivesZeroAndLeavesIt) {
  const ValueStream values = {std::string("label")};
  StreamReader reader(values);
  const LoadState &load = reader.state();
  int16_t pair[2] = {4, 4};
  EXPECT_EQ(load.readI2(load.readData, pair, 2), 0);
  EXPECT_EQ(pair[0], 0);
  EXPECT_EQ(pair[1], 0);
  // The position has not moved, so a text read could still take the label.
  EXPECT_EQ(reader.position(), 0u);
}

// A number of another type is converted, held at the target's limits.
TEST(SaveState, NumbersOfAnotherTypeAreConverted) {
  struct Case {
    StoredValue stored;
    int16_t asI2;
    int32_t asI4;
    uint32_t asU4;
    float asFP;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Values are cut toward zero and held at the limits: 70000 becomes 32767 as I2, -5 becomes 0 as
  // U4, and -2.9 becomes -2. NaN becomes 0 in the integer types but stays NaN as a float.
  const Case cases[] = {
      {int32_t{70000}, 32767, 70000, 70000u, 70000.0f},
      {int32_t{-5}, -5, -5, 0u, -5.0f},
      {uint32_t{4000000000u}, 32767, 2147483647, 4000000000u, 4e9f},
      {int16_t{-300}, -300, -300, 0u, -300.0f},
      {-2.9f, -2, -2, 0u, -2.9f},
      {nan, 0, 0, 0u, nan},
      {-inf, -32768, -2147483647 - 1, 0u, -inf},
  };
  for (const Case &c : cases) {
    // Four copies, because each of the four reads below consumes one.
    const ValueStream values(4, c.stored);
    StreamReader reader(values);
    const LoadState &load = reader.state();
    int16_t i2 = 1;
    int32_t i4 = 1;
    uint32_t u4 = 1;
    float fp = 1;
    load.readI2(load.readData, &i2, 1);
    load.readI4(load.readData, &i4, 1);
    load.readU4(load.readData, &u4, 1);
    load.readFP(load.readData, &fp, 1);
    SCOPED_TRACE(c.stored.index());
    EXPECT_EQ(i2, c.asI2);
    EXPECT_EQ(i4, c.asI4);
    EXPECT_EQ(u4, c.asU4);
    // NaN never compares equal, so it needs its own check.
    if (std::isnan(c.asFP))
      EXPECT_TRUE(std::isnan(fp));
    else
      EXPECT_EQ(fp, c.asFP);
  }
}

}  // namespace
