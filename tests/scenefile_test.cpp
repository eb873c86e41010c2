/*
 * Checks that a scene and its slider banks can be written as JSON text and read back, and that a
 * faulty text is refused with its place named. The tests load a hand-written scene or build one in
 * code, pass it through saveScene() and loadScene(), and look at the host afterwards. Bank
 * contents travel as a block of typed values, which is also tested alone for floats. Load replaces
 * what the host held, so pointers to banks and items are fetched again after it; a refused text
 * must leave the host as it was.
 */
#include "simhost/host/scenefile.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>

#include "bank/binding.h"
#include "fixture.h"
#include "util/text.h"

namespace {

using simhost::KeyShape;
using simhost::StoredValue;
using simhost::ValueStream;
using sliders::SliderBank;

// A small scene as a person would write it, with one bank of two sliders
// (the second one stored under the item Head, which bears another name than
// its path's first: the path decides).
const char *const HAND_WRITTEN = R"({
  "fps": 24,
  "time": 0.5,
  "items": {
    "objects": [
      {"name": "Cube",
       "channels": [{"name": "Position.X", "keys": [{"time": 0, "value": 0},
                                                    {"time": 1, "value": 2.5, "shape": "linear", "tension": 0.5}]},
                    {"name": "Wobble", "type": "angle", "keys": [{"time": 2, "value": 1, "shape": "stepped"}]}],
       "bones": [{"name": "Jaw", "groups": [{"name": "Extra", "channels": [{"name": "Open", "type": "percent"}]}]}]},
      {"name": "Head", "groups": [{"name": "MorphGroup", "channels": [{"name": "Smile", "type": "percent"}]}]}
    ],
    "lights": [{"name": "Light"}],
    "cameras": [{"name": "Camera", "channels": [{"name": "Scale.X", "keys": []}]}]
  },
  "groups": [{"name": "Rig", "groups": [{"name": null, "channels": [{"name": "Blink", "type": "number", "envelope": false}]}]}],
  "instances": [
    {"server": "zorvo_Sliders",
     "block": [{"i4": 2}, {"str": "Caf\u00e9 100%"}, {"i4": 2}, {"i4": 1}, {"i4": 0}, {"fp": 256}, {"i2": 5}, {"i2": -7},
               {"fp": 1}, {"fp": 0.1}, {"fp": 1},
               {"str": "Cube"}, {"str": "Jaw"}, {"str": "Extra"}, {"str": "Open"}, {"u4": 67108865},
               {"fp": 0}, {"fp": 1}, {"fp": 1}, {"fp": 0.5}, {"fp": 0}, {"i4": 8}, {"str": "Jaw:Open"},
               {"str": "Cube"}, {"str": "Position.X"}, {"u4": 16777218},
               {"fp": 0}, {"fp": 1}, {"fp": 1}, {"fp": 1}, {"fp": 1}, {"i4": 0}, {"str": "Cube:Position.X"}]}
  ]
})";

class SceneFileTest : public fixture::ModuleTest {
 protected:
  // The count is checked without stopping the test, so bankAt(0) is called even when the number of
  // banks is wrong.
  SliderBank *onlyBank() {
    EXPECT_EQ(host.instanceCount(), 1u);
    return bankAt(0);
  }
};

TEST_F(SceneFileTest, LoadBuildsTheSceneAndTheBanks) {
  host.createInstance();  // a bank of the scene before, replaced by the load
  simhost::loadScene(host, HAND_WRITTEN);

  EXPECT_EQ(host.fps(), 24);
  EXPECT_EQ(host.time(), 0.5);
  const simhost::Envelope *x =
      scene().envelope(scene().channelEnvelope(channel("Cube/Position.X")));
  // Stops the test before the second key is read if the load gave fewer keys.
  ASSERT_EQ(x->keys().size(), 2u);
  EXPECT_EQ(x->keys()[1].value, 2.5);
  EXPECT_EQ(x->keys()[1].shape, KeyShape::Linear);
  EXPECT_EQ(x->keys()[1].tension, 0.5);
  EXPECT_EQ(scene().channelType(channel("Cube/Wobble")), CHANNEL_TYPE_ANGLE);
  // An explicit empty key list replaces the key a scale channel starts with. The light lists no
  // channels, so in the next line its scale still has that one key.
  EXPECT_TRUE(scene().envelope(scene().channelEnvelope(channel("Camera/Scale.X")))->keys().empty());
  EXPECT_EQ(scene().envelope(scene().channelEnvelope(channel("Light/Scale.X")))->keys().size(), 1u);
  // Blink lies in a nameless group, so it is reached by walking: the first group under Rig, then
  // the first channel in it. Its envelope is false in the text, so none may exist.
  EXPECT_FALSE(scene().channelEnvelope(
      scene().nextChannel(scene().nextGroup(scene().findGroup("Rig"), nullptr), nullptr)));

  SliderBank *bank = onlyBank();
  EXPECT_STREQ(bank->name, "Caf\xE9 100%");
  EXPECT_EQ(bank->x, 5);
  // Compared with a float literal, since the block holds 32-bit floats and 0.1 as a double would
  // differ.
  EXPECT_EQ(bank->titleColor[1], 0.1f);
  ASSERT_EQ(bank->count, 2);
  EXPECT_EQ(bank->entries[0].channel, channel("Cube/Jaw/Extra/Open"));
  EXPECT_EQ(bank->entries[0].item, scene().findItem("Jaw"));
  // The identifier stored with this slider, 16777218, is 0x01000002, the second object, Head. The
  // stored path begins with Cube, and both the channel and the item below follow the path. The
  // first slider's 67108865 is 0x04000001, the first bone, and agrees with its path.
  EXPECT_EQ(bank->entries[1].channel, channel("Cube/Position.X"));  // stored under Head
  EXPECT_EQ(bank->entries[1].item, scene().findItem("Cube"));
}

TEST_F(SceneFileTest, SaveAndLoadAgainIsEqualValueForValue) {
  simhost::loadScene(host, HAND_WRITTEN);
  const std::string first = simhost::saveScene(host);
  simhost::loadScene(host, first);
  const std::string second = simhost::saveScene(host);
  // Two saves are compared with each other, not with the hand-written text, whose layout and
  // omitted defaults need not come back as written.
  EXPECT_EQ(first, second);
  EXPECT_EQ(simhost::blockFromText(R"([{"i4": 2}, {"str": "Caf\u00e9 100%"}])")[1],
            StoredValue(std::string("Caf\xE9 100%")));
  EXPECT_NE(first.find(R"({"fp": 0.1})"), std::string::npos)
      << "floats are written with their shortest digits";
}

// JSON has no infinite numbers and load takes no null for one: a scene
// holding one is not saved, and the message says which.
TEST_F(SceneFileTest, NumberThatIsNotFiniteIsNotSaved) {
  // Each case spoils one number and leaves the other valid, so the message can only come from the
  // intended one.
  struct Case {
    const char *title;
    double time, keyValue;
    const char *message;
  } cases[] = {
      {"the time", HUGE_VAL, 0, "the scene cannot be saved: the time is infinite"},
      {"a key", 0, std::numeric_limits<double>::quiet_NaN(),
       "the scene cannot be saved: a key's value is not a number"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.title);
    // Loaded afresh for each case, so that the infinite time of the first cannot cause the error
    // of the second.
    simhost::loadScene(host, HAND_WRITTEN);
    host.setTime(c.time);
    // A key already stands at time 1 in this channel; its value is replaced.
    host.scene().envelope(host.scene().channelEnvelope(channel("Cube/Position.X")))->set(1, c.keyValue);
    try {
      simhost::saveScene(host);
      ADD_FAILURE() << "saved";
    } catch (const std::runtime_error &error) {
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix and leaves the rest of the message free. The other error tests use the same idiom.
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
    }
  }
}

TEST_F(SceneFileTest, BankMadeInCodeSurvivesTheFile) {
  const ItemId cube = scene().addObject("Cube");
  scene().addBone(cube, "Jaw");
  const ItemId head = scene().addObject("Head");
  scene().addChannel(scene().addGroup(scene().itemGroup(head), "MorphGroup"), "Smile",
                     CHANNEL_TYPE_PERCENT);
  SliderBank *bank = newBank();
  sliders::addChannel(bank, channel("Cube/Jaw/Rotation.H"));
  sliders::addChannel(bank, channel("Head/MorphGroup/Smile"));
  // A third has no exact decimal form, so it shows whether enough digits are written to get the
  // same float back.
  bank->entries[0].color[0] = 1.0f / 3.0f;
  bank->width = 257.1;

  // The text is complete before the load starts to replace the scene it was made from. The old
  // bank pointer is not used after this line.
  simhost::loadScene(host, simhost::saveScene(host));
  SliderBank *loaded = onlyBank();
  EXPECT_EQ(loaded->entries[0].channel, channel("Cube/Jaw/Rotation.H"));
  EXPECT_EQ(loaded->entries[0].item, scene().findItem("Jaw"));
  EXPECT_EQ(loaded->entries[0].color[0], 1.0f / 3.0f);
  EXPECT_EQ(loaded->entries[1].channel, channel("Head/MorphGroup/Smile"));
  EXPECT_EQ(loaded->entries[1].rangeMin, -1.0);
  // Width is a double in the bank but a 32-bit float in the block, so 257.1 comes back as the
  // nearest float, about 257.100006.
  EXPECT_EQ(loaded->width, static_cast<double>(static_cast<float>(257.1)));
}

TEST_F(SceneFileTest, FloatsReadBackBitForBit) {
  // Covers the values most easily lost in text: negative zero, the smallest and largest
  // magnitudes, both infinities, and NaNs that differ only in sign or payload.
  const float samples[] = {0.1f,
                           1.0f / 3.0f,
                           -6.2831855f,
                           16777216.0f,
                           -0.0f,
                           std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(),
                           std::bit_cast<float>(0xffc00000u),
                           std::bit_cast<float>(0x7fa00001u)};
  ValueStream block;
  // By their bits: a float copied by value on 32-bit x86 loses a signalling NaN.
  for (const float &sample : samples)
    block.push_back(simhost::floatFromBits(simhost::bitsOf(sample)));
  const std::string text = simhost::blockToText(block);
  const ValueStream back = simhost::blockFromText(text);
  // The sizes must agree before the loop below indexes both lists.
  ASSERT_EQ(back.size(), block.size());
  // Bits are compared because == would fail for a NaN that came back correctly and would accept
  // 0.0 in place of -0.0.
  for (std::size_t i = 0; i < block.size(); ++i)
    EXPECT_EQ(std::bit_cast<uint32_t>(std::get<float>(back[i])),
              std::bit_cast<uint32_t>(samples[i]))
        << text;
  // JSON has no NaN, so one with its own payload is written as a string holding its bits. This one
  // is a signalling NaN, since its quiet bit is clear.
  EXPECT_NE(text.find(R"({"fp": "nan:0x7fa00001"})"), std::string::npos) << text;
}

// Pairs a faulty text with the beginning of the error expected for it.
struct BrokenFile {
  const char *text;
  const char *message;  // the place and the reason the error names
};

const BrokenFile BROKEN_FILES[] = {
    {"", "line 1, column 1: syntax error"},
    {"{\"fps\": 30,\n \"time\": 0,}", "line 2, column 12: syntax error"},
    {"{\"fps\": 30, \"time\": 0, \"items\": {\"objects\": [{\"name\": \"\xff\"}]}}",
     "line 1, column 56: syntax error while parsing value - invalid string: ill-formed UTF-8"},
    {"{\"fps\": 30,\n \"time\": 1e400}", "line 2, column 14: number overflow parsing '1e400'"},
    {"[]", "/: expected an object"},
    {R"({"time": 0})", "/fps: missing; expected the frames per second"},
    {R"({"fps": 0, "time": 0})", "/fps: expected a number of frames per second above 0"},
    {R"({"fps": "30", "time": 0})", "/fps: expected a number"},
    {R"({"fps": 30, "time": 0, "colour": 1})",
     "/colour: unknown field; expected one of fps, time, items"},
    {R"({"fps": 30, "time": 0, "items": {"objects": [{"name": "A"}, {"name": "B"}, {}]}})",
     "/items/objects/2/name: missing; expected a text"},
    {R"({"fps": 30, "time": 0, "items": {"objects": [{"name": 7}]}})",
     "/items/objects/0/name: expected a text"},
    {R"({"fps": 30, "time": 0, "items": {"lights": [{"name": "L", "bones": []}]}})",
     "/items/lights/0/bones: unknown field"},
    {R"({"fps": 30, "time": 0, "items": {"objects": [{"name": "A", "channels": [{"name": "Twist"}]}]}})",
     "/items/objects/0/channels/0/type: missing; expected a channel type"},
    {R"({"fps": 30, "time": 0, "items": {"objects": [{"name": "A", "channels": [{"name": "Scale.X", "envelope": false}]}]}})",
     "/items/objects/0/channels/0/envelope: a motion channel always has an envelope"},
    {R"({"fps": 30, "time": 0, "groups": [{"name": "G", "channels": [{"name": "C", "type": "weight"}]}]})",
     "/groups/0/channels/0/type: expected a channel type"},
    {R"({"fps": 30, "time": 0, "groups": [{"name": "G", "channels": [{"name": "C", "type": "number",
        "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 2, "shape": "bezier"}]}]}]})",
     "/groups/0/channels/0/keys/1/shape: expected a key shape: tcb, linear or stepped"},
    {R"({"fps": 30, "time": 0, "groups": [{"name": "G", "channels": [{"name": "C", "type": "number",
        "keys": [{"time": 1, "value": 1}, {"time": 1, "value": 2}]}]}]})",
     "/groups/0/channels/0/keys/1/time: a second key at the same time"},
    {R"({"fps": 30, "time": 0, "groups": [{"name": "G", "channels": [{"name": "C", "type": "number",
        "keys": [{"time": 0, "value": 1}, {"time": 2, "value": 2}, {"time": 1, "value": 3},
                 {"time": 2, "value": 4}]}]}]})",
     "/groups/0/channels/0/keys/3/time: a second key at the same time"},
    {R"({"fps": 30, "time": 0, "groups": [{"name": "G", "channels": [{"name": "C", "type": "number",
        "keys": [{"time": 0, "value": "1"}]}]}]})",
     "/groups/0/channels/0/keys/0/value: expected a number"},
    {R"({"fps": 30, "time": 0, "groups": [{"name": "G", "channels": [{"name": "C", "type": "number",
        "envelope": false, "keys": []}]}]})",
     "/groups/0/channels/0/keys: a channel without an envelope has no keys"},
    {R"({"fps": 30, "time": 0, "instances": [{"server": "Other", "block": []}]})",
     "/instances/0/server: expected \"zorvo_Sliders\""},
    {R"({"fps": 30, "time": 0, "instances": [{"server": "zorvo_Sliders"}]})",
     "/instances/0/block: missing; expected a list of typed values"},
    {R"({"fps": 30, "time": 0, "instances": [{"server": "zorvo_Sliders", "block": [{"i4": 2}, {"i8": 1}]}]})",
     "/instances/0/block/1/i8: unknown value type; expected i2, i4, u4, fp or str"},
    {R"({"fps": 30, "time": 0, "instances": [{"server": "zorvo_Sliders", "block": [{"i4": 2, "str": "x"}]}]})",
     "/instances/0/block/0: expected one typed value"},
    {R"({"fps": 30, "time": 0, "instances": [{"server": "zorvo_Sliders", "block": [{"i2": 40000}]}]})",
     "/instances/0/block/0/i2: expected an integer from -32768 to 32767"},
    {R"({"fps": 30, "time": 0, "instances": [{"server": "zorvo_Sliders", "block": [{"u4": -1}]}]})",
     "/instances/0/block/0/u4: expected an integer from 0 to 4294967295"},
    {R"({"fps": 30, "time": 0, "instances": [{"server": "zorvo_Sliders", "block": [{"i4": 1.5}]}]})",
     "/instances/0/block/0/i4: expected an integer"},
    {R"({"fps": 30, "time": 0, "instances": [{"server": "zorvo_Sliders", "block": [{"fp": 1e39}]}]})",
     "/instances/0/block/0/fp: expected a 32-bit float"},
    {R"({"fps": 30, "time": 0, "instances": [{"server": "zorvo_Sliders", "block": [{"fp": "nan:0x00000001"}]}]})",
     "/instances/0/block/0/fp: expected a 32-bit float"},
    {R"({"fps": 30, "time": 0, "instances": [{"server": "zorvo_Sliders", "block": [{"str": "10 €"}]}]})",
     "/instances/0/block/0/str: expected Latin-1 text"},
    {R"({"fps": 30, "time": 0, "items": {"objects": [{"name": "He\u0000ad"}]}})",
     "/items/objects/0/name: a NUL character (\\u0000) in a text"},
    {R"({"fps": 30, "time": 0, "instances": [{"server": "zorvo_Sliders", "block": [{"str": "a\u0000"}]}]})",
     "/instances/0/block/0/str: a NUL character (\\u0000) in a text"},
    {R"({"fps": 30, "t\u0000": 0})", "/t\\u0000: a NUL character (\\u0000) in a field name"},
    {R"({"fps": 30, "time": 0, "fps": 24})", "/fps: the field is given twice"},
    {R"({"fps": 30, "time": 0, "items": {"objects": [{"name": "A"}, {"name": "B", "name": "C"}]}})",
     "/items/objects/1/name: the field is given twice"},
    {R"({"fps": 30, "time": 0, "x": {"a": 0, "b": 0, "c": 0, "d": 0, "e": 0, "f": 0, "g": 0, "h": 0,
        "i": 0, "j": 0, "k": 0, "l": 0, "m": 0, "n": 0, "o": 0, "p": 0, "q": 0, "r": 0, "c": 1}})",
     "/x/c: the field is given twice"},
};

TEST_F(SceneFileTest, BrokenFileNamesThePlaceAndLoadsNothing) {
  // This object and the bank stand for a scene already open, and are never rebuilt between cases.
  scene().addObject("Kept");
  host.createInstance();
  for (const BrokenFile &broken : BROKEN_FILES) {
    try {
      simhost::loadScene(host, broken.text);
      ADD_FAILURE() << "loaded: " << broken.text;
    } catch (const std::runtime_error &error) {
      EXPECT_EQ(std::string(error.what()).rfind(broken.message, 0), 0u)
          << "message: " << error.what() << "\nexpected: " << broken.message;
    }
    // Checked after each text: a load that fails, even late in the document, must not have removed
    // or added anything.
    EXPECT_TRUE(scene().findItem("Kept"));
    EXPECT_EQ(host.instanceCount(), 1u);
  }
}

TEST_F(SceneFileTest, DeeplyNestedGroupsAreRefused) {
  std::string groups = R"({"name": "g"})";
  // Wraps the innermost group 70 times, which makes 71 nested groups. Each takes one list and one
  // object, so with the outer object the text is 143 levels deep, below the general limit of 256;
  // the limit on groups is the one that must answer.
  for (int level = 0; level < 70; ++level) groups = R"({"name": "g", "groups": [)" + groups + "]}";
  const std::string text = R"({"fps": 30, "time": 0, "groups": [)" + groups + "]}";
  try {
    simhost::loadScene(host, text);
    ADD_FAILURE() << "loaded";
  } catch (const std::runtime_error &error) {
    // Searched for anywhere in the message, because the message may begin with the long path to
    // the group.
    EXPECT_NE(std::string(error.what()).find("groups nested deeper than 64"), std::string::npos)
        << error.what();
  }
}

// Lists nested far deeper than any scene needs are refused before the
// document is built, at the first one too deep; 256 levels still parse.
TEST_F(SceneFileTest, NestingBeyondTheLimitIsRefusedWhereItStarts) {
  // The outer object counts as one level, so levels - 1 brackets are added: 256 gives one object
  // around 255 lists.
  const auto nested = [](int levels) {
    return "{\"fps\": 30, \"time\": 0, \"x\": " + std::string(levels - 1, '[') +
           std::string(levels - 1, ']') + "}";
  };
  // Both depths must give the same message, since reading stops at the first bracket too deep. 28
  // characters stand before the brackets, and the 256th bracket opens level 257, hence column 28 +
  // 256 = 284.
  for (int levels : {257, 100000}) {
    try {
      simhost::loadScene(host, nested(levels));
      ADD_FAILURE() << "loaded " << levels << " levels";
    } catch (const std::runtime_error &error) {
      EXPECT_STREQ(error.what(),
                   "line 1, column 284: lists and objects nested deeper than 256 levels");
    }
  }
  // The text is read once: the first fault in it is the one named.
  const std::pair<std::string, std::string> firstFaults[] = {
      {"{\"fps\": 30,\n \"x\": " + std::string(300, '[') + "x",
       "line 2, column 262: lists and objects nested deeper than 256 levels"},
      {"{\"fps\": x, " + std::string(300, '['), "line 1, column 9: syntax error"},
      {"{\"fps\": 30, \"fps\": " + std::string(300, '['), "/fps: the field is given twice"},
  };
  for (const auto &[text, message] : firstFaults) {
    try {
      simhost::loadScene(host, text);
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error &error) {
      EXPECT_EQ(std::string(error.what()).rfind(message, 0), 0u) << error.what();
    }
  }
  try {
    // Exactly at the limit, so the text parses, and the complaint about the unknown field x proves
    // that the depth was accepted.
    simhost::loadScene(host, nested(256));
    ADD_FAILURE() << "loaded";
  } catch (const std::runtime_error &error) {  // read as far as the fields
    EXPECT_EQ(std::string(error.what()).rfind("/x: unknown field", 0), 0u) << error.what();
  }
}

TEST_F(SceneFileTest, FilesAreReadAndWrittenWithTheirNameInErrors) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "scenefile_test.json";
  scene().addObject("Saved");
  newBank();
  simhost::saveSceneFile(host, path);
  // Loaded into the same host, so a single bank afterwards also shows that the load replaced the
  // old one and did not add to it.
  simhost::loadSceneFile(host, path);
  EXPECT_TRUE(scene().findItem("Saved"));
  EXPECT_EQ(host.instanceCount(), 1u);
  // Removed both to clean up and to make the next load fail on a path known to have worked.
  std::filesystem::remove(path);
  try {
    simhost::loadSceneFile(host, path);
    ADD_FAILURE() << "read a missing file";
  } catch (const std::runtime_error &error) {
    // The whole message is compared here: the path as given, then the reason.
    EXPECT_EQ(std::string(error.what()), path.string() + ": cannot read the file");
  }
}

}  // namespace
