/*
 * Drives a slider bank's save and load through the host's handler and checks the block of typed
 * values that passes between them. A block is eleven header values followed by one run of values
 * for each slider, so the tests address values by index: 3 is the flags word, 6 and 7 the
 * position, 11 the first slider's first value. Some tests write a bank and read it back; others
 * build a block by hand to give load old, damaged or cut-off input. Banks belong to the host and
 * subscribe to channels in the shared scene, so a test that counts subscriptions must first
 * destroy the other banks.
 */
#include "bank/persist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "bank/binding.h"
#include "bank/paths.h"
#include "bank_invariants.h"
#include "fixture.h"
#include "simhost/scene/savestate.h"
#include "util/text.h"

namespace {

using simhost::StoredValue;
using simhost::StreamReader;
using simhost::StreamWriter;
using simhost::ValueStream;
using sliders::SliderBank;
using sliders::SliderEntry;

// The parameter's type picks the kind of the stored value, so a plain literal such as 0 has to
// pass through one of these helpers to be compared as 16-bit, 32-bit or float.
StoredValue i2(int16_t value) { return value; }
StoredValue i4(int32_t value) { return value; }
StoredValue fp(float value) { return value; }
StoredValue str(const std::string &text) { return text; }
// Narrows the identifier to the 32 bits a block has for it. A null item becomes 0, which is still
// a value in the block, unlike a row that has no item value.
StoredValue u4(ItemId item) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item)); }

// A block's header as the bank writes it, with the given version and count.
ValueStream header(int32_t version, int32_t count, const std::string &title = "Rig") {
  // After the title and count come flags 1, collapsed 0, width 300, position 10, 20 and title
  // colour 1, 0.5, 0. The count is written as given and nothing checks it against the rows
  // appended later, which lets tests store a wrong one.
  return {i4(version), str(title), i4(count), i4(1),    i4(0), fp(300),
          i2(10),      i2(20),     fp(1),     fp(0.5f), fp(0)};
}

// One slider's rows: names, the item (version 2 only), range, colour, flags, label.
void appendEntry(ValueStream &block, const std::vector<std::string> &names, const StoredValue *item,
                 const std::string &label) {
  // No count goes before the names; the loader learns that they have ended when the next value is
  // not a string.
  for (const std::string &name : names) block.push_back(str(name));
  // A null pointer leaves the value out, as version 1 rows need; a pointer to u4(nullptr) writes
  // an item of 0.
  if (item) block.push_back(*item);
  // The first two floats are the range, -1 to 2, and the other three the colour.
  for (float value : {-1.0f, 2.0f, 0.25f, 0.5f, 0.75f}) block.push_back(fp(value));
  block.push_back(i4(0x10));
  block.push_back(str(label));
}

// Gives each test a scene with two objects: Cube with a bone, Head with a morph channel. Paths of
// two names (Cube/Position.X) and of three (Cube/Jaw/Rotation.P, Head/MorphGroup/Smile) can thus
// both be tried. The helpers make, save, load and check banks that the host owns, so a returned
// pointer holds until its instance is destroyed.
class PersistTest : public fixture::ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    cube = scene().addObject("Cube");
    jaw = scene().addBone(cube, "Jaw");
    head = scene().addObject("Head");
    morph = scene().addGroup(scene().itemGroup(head), "MorphGroup");
    smile = scene().addChannel(morph, "Smile", CHANNEL_TYPE_PERCENT);
  }

  ValueStream save(SliderBank *bank) {
    StreamWriter writer;
    // A null return means success, so anything else fails the test here and not at some later
    // comparison.
    EXPECT_EQ(host.handler().inst->save(bank, &writer.state()), nullptr);
    return writer.take();
  }

  // A new bank made by the host and loaded from values.
  SliderBank *load(const ValueStream &values) {
    SliderBank *bank = newBank();
    StreamReader reader(values);
    EXPECT_EQ(host.handler().inst->load(bank, &reader.state()), nullptr);
    return bank;
  }

  SliderBank *bankWith(std::initializer_list<const char *> paths) {
    SliderBank *bank = newBank();
    // A return of 1 is the number of sliders added, so a path that adds none is reported by name.
    for (const char *path : paths) EXPECT_EQ(sliders::addChannel(bank, channel(path)), 1) << path;
    return bank;
  }

  // Banks other than the one under test go, so that the invariants can count subscriptions.
  void keepOnlyLastBank() {
    while (host.instanceCount() > 1) host.destroyInstance(0);
  }

  // bankFault describes what is wrong as text, and an empty text means that no invariant is
  // broken.
  void expectSound(const SliderBank *bank) { EXPECT_EQ(invariants::bankFault(*bank, scene()), ""); }

  ItemId cube{}, jaw{}, head{};
  GroupId morph{};
  ChannelId smile{};
};

TEST_F(PersistTest, NewBankIsStoredAsItsHeaderAlone) {
  // Pins the defaults and their order: version 2, flags 1, width 256, position 0, 0 and a white
  // title. With no sliders, the block ends after these eleven values.
  const ValueStream expected = {
      i4(2), str("zorvo_MasterPanel"), i4(0), i4(1), i4(0), fp(256), i2(0), i2(0), fp(1), fp(1),
      fp(1)};
  EXPECT_EQ(save(newBank()), expected);
}

TEST_F(PersistTest, PositionIsTruncatedAndHeldIn16Bits) {
  struct Case {
    double x, y;
    int16_t storedX, storedY;
  };
  // Fractions are cut towards zero, so -3.9 becomes -3 and not -4. Values beyond 16 bits stop at
  // the nearest limit, 1e6 at 32767, and NaN becomes 0.
  const Case cases[] = {
      {100.7, -3.9, 100, -3},
      {1e6, -1e6, 32767, -32768},
      {std::numeric_limits<double>::quiet_NaN(), -0.5, 0, 0},
  };
  for (const Case &c : cases) {
    SliderBank *bank = newBank();
    bank->x = c.x;
    bank->y = c.y;
    const ValueStream block = save(bank);
    EXPECT_EQ(block[6], i2(c.storedX)) << c.x;
    EXPECT_EQ(block[7], i2(c.storedY)) << c.y;
    SliderBank *loaded = load(block);
    // The fraction is lost for good: a bank saved at 100.7 comes back at exactly 100.
    EXPECT_EQ(loaded->x, c.storedX);
    EXPECT_EQ(loaded->y, c.storedY);
  }
}

TEST_F(PersistTest, BoundSliderComesBackBoundWithItsFields) {
  SliderBank *bank = bankWith({"Cube/Rotation.H", "Cube/Jaw/Rotation.P"});
  // The percent signs would come back changed if the name were ever used as a format string.
  sliders::copyBounded(bank->name, "100% of %s and %d");
  bank->flags = 0x1 | 0x2 | 0x400;
  bank->collapsed = 1;
  // 333.25 has an exact float form, so it survives storage as a float and can be compared for
  // equality.
  bank->width = 333.25;
  bank->titleColor[1] = 0.2f;
  // A row stores three colour components, so this fourth one is lost and load sets it to 1, as
  // checked below.
  bank->entries[0].color[3] = 0.5f;
  bank->entries[1].flags |= sliders::ENTRY_CUSTOM_LABEL;
  sliders::copyBounded(bank->entries[1].label, "Jaw open %n");

  SliderBank *loaded = load(save(bank));
  EXPECT_STREQ(loaded->name, "100% of %s and %d");
  EXPECT_EQ(loaded->flags, 0x403u);
  EXPECT_EQ(loaded->collapsed, 1);
  EXPECT_EQ(loaded->width, 333.25);
  EXPECT_EQ(loaded->titleColor[1], 0.2f);
  ASSERT_EQ(loaded->count, 2);
  const SliderEntry &rotation = loaded->entries[0];
  EXPECT_EQ(rotation.channel, channel("Cube/Rotation.H"));
  EXPECT_EQ(rotation.item, cube);
  // The range is a double in the bank but a float in the block, so the expected value takes the
  // same loss of precision before the comparison.
  EXPECT_EQ(rotation.rangeMin, static_cast<double>(static_cast<float>(-6.283185307179586)));
  EXPECT_EQ(rotation.rangeMax, static_cast<double>(static_cast<float>(6.283185307179586)));
  EXPECT_EQ(rotation.color[3], 1.0f);
  EXPECT_EQ(rotation.flags, sliders::ENTRY_DEGREES);
  EXPECT_EQ(fixture::pathNames(rotation), (std::vector<std::string>{"Cube", "Rotation.H"}));
  const SliderEntry &bone = loaded->entries[1];
  EXPECT_EQ(bone.item, jaw);
  EXPECT_STREQ(bone.label, "Jaw open %n");
  EXPECT_EQ(bone.flags, sliders::ENTRY_DEGREES | sliders::ENTRY_CUSTOM_LABEL);
  // The saved bank is still subscribed to the same two channels and would upset the count for the
  // loaded one.
  keepOnlyLastBank();
  expectSound(loaded);
}

TEST_F(PersistTest, BoundSliderIsStoredUnderItsChannelsCurrentNames) {
  SliderBank *bank = bankWith({"Cube/Position.X"});
  scene().renameItem(cube, "Box");
  SliderEntry &entry = bank->entries[0];
  sliders::freePath(entry.path, entry.pathCount);  // a path gone stale behind the bank's back
  // The entry owns its names, so the slot gets a fresh copy, and pathCount must then match the one
  // name left.
  entry.path[0] = sliders::copyText("Old");
  entry.pathCount = 1;

  const ValueStream block = save(bank);
  // The stale path had one name, yet two are written: they come from the bound channel itself.
  // That puts the item at index 13.
  EXPECT_EQ(block[11], str("Box"));
  EXPECT_EQ(block[12], str("Position.X"));
  EXPECT_EQ(block[13], u4(cube));
}

// Save and load states over the host's streams that note every call as its
// kind and its number of values ("fp3"), so that the grouping of the values
// into calls can be seen.
std::vector<std::string> notedCalls;
// The noting states carry a null data pointer, so their callbacks reach the real stream through
// these two pointers. Each must be set before the save or load that uses it.
const SaveState *hostSave;
const LoadState *hostLoad;

// The kind of a value as the stream names it.
template <typename Value>
std::string kindOf() {
  // Types that match none of the three tests fall through to "fp", which here is float.
  if constexpr (std::is_same_v<Value, int16_t>) return "i2";
  if constexpr (std::is_same_v<Value, int32_t>) return "i4";
  if constexpr (std::is_same_v<Value, uint32_t>) return "u4";
  return "fp";
}

// Write names the host function to forward to, so each instance is a plain function with the
// signature its slot in SaveState needs. With float and writeFP, a call with three values notes
// "fp3".
template <typename Value, void (*SaveState::*Write)(void *, const Value *, int)>
void notedWrite(void *, const Value *values, int count) {
  notedCalls.push_back(kindOf<Value>() + std::to_string(count));
  (hostSave->*Write)(hostSave->writeData, values, count);
}

void notedWriteStr(void *, const char *text) {
  // A string call carries one text, so it is noted without a number.
  notedCalls.push_back("str");
  hostSave->writeStr(hostSave->writeData, text);
}

template <typename Value, int (*LoadState::*Read)(void *, Value *, int)>
int notedRead(void *, Value *values, int count) {
  notedCalls.push_back(kindOf<Value>() + std::to_string(count));
  // The host's result is passed on unchanged, since the loader relies on it to see that a read
  // found no value of that kind.
  return (hostLoad->*Read)(hostLoad->readData, values, count);
}

int notedReadStr(void *, char *buffer, int max) {
  notedCalls.push_back("str");
  return hostLoad->readStr(hostLoad->readData, buffer, max);
}

TEST_F(PersistTest, EachRowIsOneCallAndIsReadBackByItsTwin) {
  SliderBank *bank = bankWith({"Cube/Position.X"});
  StreamWriter writer;
  hostSave = &writer.state();
  // The members are filled by position: the data pointer, then the 16-bit, 32-bit, unsigned, float
  // and string writers.
  const SaveState noting{nullptr,
                         notedWrite<int16_t, &SaveState::writeI2>,
                         notedWrite<int32_t, &SaveState::writeI4>,
                         notedWrite<uint32_t, &SaveState::writeU4>,
                         notedWrite<float, &SaveState::writeFP>,
                         notedWriteStr};
  notedCalls.clear();
  host.handler().inst->save(bank, &noting);
  // Position and title colour are the two header rows with more than one value: "i22" is x and y
  // in one call, "fp3" the three components.
  const std::vector<std::string> header = {"i41", "str", "i41", "i41", "i41", "fp1", "i22", "fp3"};
  std::vector<std::string> expected = header;
  // One slider's calls: two names, the item, the range, the colour, the flags and the label.
  for (const char *call : {"str", "str", "u41", "fp2", "fp3", "i41", "str"})
    expected.push_back(call);
  EXPECT_EQ(notedCalls, expected);

  const ValueStream block = writer.take();
  StreamReader reader(block);
  hostLoad = &reader.state();
  const LoadState reading{nullptr,
                          notedRead<int16_t, &LoadState::readI2>,
                          notedRead<int32_t, &LoadState::readI4>,
                          notedRead<uint32_t, &LoadState::readU4>,
                          notedRead<float, &LoadState::readFP>,
                          notedReadStr};
  // The list is shared by all the callbacks, so the calls noted during the save must go before the
  // load is noted.
  notedCalls.clear();
  host.handler().inst->load(newBank(), &reading);
  // Load makes one call more than save. After the 8 header calls and 2 names it asks for a third
  // name, meets the item and stops, so the extra "str" belongs at index 10.
  expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(header.size()) + 2,
                  "str");  // the read that finds the end of the names
  EXPECT_EQ(notedCalls, expected);
  // Nothing is left over, which also shows that the failed read of a third name did not use up the
  // item.
  EXPECT_EQ(reader.position(), block.size());
}

TEST_F(PersistTest, UnboundSliderKeepsItsNamesAndBindsOnceTheChannelIsBack) {
  SliderBank *bank = bankWith({"Head/MorphGroup/Smile"});
  // Deleting the channel unbinds the slider at once, as the next line requires, so the names saved
  // below can come only from the path the bank kept.
  scene().deleteChannel(smile);
  ASSERT_FALSE(bank->entries[0].channel);

  const ValueStream block = save(bank);
  EXPECT_EQ(block[11], str("Head"));
  EXPECT_EQ(block[13], str("Smile"));
  // Without the saved bank, the subscriber count at the end is the loaded bank's alone.
  host.destroyInstance(0);
  SliderBank *loaded = load(block);
  const SliderEntry &entry = loaded->entries[0];
  EXPECT_FALSE(entry.channel);
  EXPECT_EQ(entry.item, head);
  EXPECT_EQ(fixture::pathNames(entry), (std::vector<std::string>{"Head", "MorphGroup", "Smile"}));
  expectSound(loaded);

  const ChannelId again = scene().addChannel(morph, "Smile", CHANNEL_TYPE_PERCENT);
  // Setting the time sends the event on which the bank tries its unbound sliders again. The
  // reference into the loaded bank then shows the new channel.
  host.setTime(1.0);
  EXPECT_EQ(entry.channel, again);
  EXPECT_EQ(scene().subscriberCount(again), 1u);
}

TEST_F(PersistTest, SliderWithEmptyPathWritesNoNames) {
  SliderBank *bank = bankWith({"Cube/Position.Y"});
  scene().deleteChannel(channel("Cube/Position.Y"));
  const MasterAccess quit{MASTER_EVENT_COMMAND, "Quit"};
  // On an unbound slider this command empties the path but leaves the item, which gives the slider
  // without names that the test needs.
  host.handler().event(bank, &quit);
  ASSERT_EQ(bank->entries[0].pathCount, 0);
  const ValueStream block = save(bank);
  // With no names the item directly follows the header, at index 11.
  EXPECT_EQ(block[11], u4(cube));
  const SliderEntry &entry = load(block)->entries[0];
  EXPECT_EQ(entry.pathCount, 0);
  EXPECT_FALSE(entry.channel);
}

// Item identifiers are type and place, so the stored item may be another
// one after the file was edited: it decides only while it bears the name the
// path starts with (for a bone, its object's). A namesake binds to nothing
// but its own channel; an item of another name leaves it to the path's names.
TEST_F(PersistTest, Version2StoredItemDecidesOnlyWhileItBearsThePathsName) {
  const ItemId namesake = scene().addObject("Cube");  // after the first Cube, without a Jaw
  // A bone is judged by its object's name. This one belongs to Head, so it does not fit a path
  // that starts with Cube, although both bones are called Jaw.
  const ItemId headBone = scene().addBone(head, "Jaw");
  struct Case {
    const char *title;
    ItemId stored;
    std::vector<std::string> names;
    const char *boundTo;  // none: unbound, keeping path and item
    ItemId itemAfter;
  } cases[] = {
      {"an object of another name", head, {"Cube", "Position.X"}, "Cube/Position.X", cube},
      {"a bone of another object", headBone, {"Cube", "Jaw", "Rotation.P"}, "Cube/Jaw/Rotation.P",
       jaw},
      {"a namesake without the channel", namesake, {"Cube", "Jaw", "Rotation.P"}, nullptr, namesake},
      {"the owner itself", jaw, {"Cube", "Jaw", "Rotation.P"}, "Cube/Jaw/Rotation.P", jaw},
  };
  // With head stored for Cube/Position.X the names differ, so the path decides and the item
  // becomes cube. With the second Cube stored for Cube/Jaw/Rotation.P the name fits but there is
  // no Jaw, so the slider stays unbound and does not fall back to the first Cube.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.title);
    ValueStream block = header(2, 1);
    const StoredValue item = u4(c.stored);
    appendEntry(block, c.names, &item, "x");
    SliderBank *bank = load(block);
    const SliderEntry &entry = bank->entries[0];
    const ChannelId expected = c.boundTo ? channel(c.boundTo) : nullptr;
    EXPECT_EQ(entry.channel, expected);
    EXPECT_EQ(entry.item, c.itemAfter);
    EXPECT_EQ(fixture::pathNames(entry), c.names);
    expectSound(bank);
    // The next case's soundness check must not meet this bank's subscriptions.
    host.destroyAllInstances();
  }
}

TEST_F(PersistTest, Version2SliderWithoutItemTakesTheOwner) {
  ValueStream block = header(2, 1);
  // The row has an item value of 0, as version 2 requires, so the owner has to come from the
  // channel the names lead to: the bone, not its object.
  const StoredValue noItem = u4(nullptr);
  appendEntry(block, {"Cube", "Jaw", "Rotation.P"}, &noItem, "p");
  const SliderEntry &entry = load(block)->entries[0];
  EXPECT_EQ(entry.channel, channel("Cube/Jaw/Rotation.P"));
  EXPECT_EQ(entry.item, jaw);
}

// Sliders whose paths and items lead to one channel, as a bank holds them
// after a character of the same name as another was deleted: the slider
// whose stored item owns the channel binds it wherever it stands, before
// sliders that reach it only by their names; those stay unbound with their
// paths and items.
TEST_F(PersistTest, ChannelTwoSlidersReachGoesToTheOneOfItsOwnItem) {
  const ItemId twin = scene().addObject("Cube");  // a namesake after the first Cube
  const StoredValue noItem = u4(nullptr), owner = u4(cube), twinItem = u4(twin);
  // A slider without an item stands before the owner's. Binding in stored order would give the
  // channel to slider 0, but slider 1 must get it.
  const StoredValue stored[] = {noItem, owner, noItem, twinItem};
  ValueStream block = header(2, 4);
  for (const StoredValue &item : stored) appendEntry(block, {"Cube", "Position.X"}, &item, "x");
  SliderBank *bank = load(block);
  const ChannelId first = channel("Cube/Position.X");
  EXPECT_EQ(bank->entries[1].channel, first);
  EXPECT_EQ(bank->entries[1].item, cube);
  for (int s : {0, 2}) {
    SCOPED_TRACE("slider " + std::to_string(s));
    const SliderEntry &entry = bank->entries[s];
    EXPECT_FALSE(entry.channel);
    EXPECT_FALSE(entry.item);
    EXPECT_EQ(fixture::pathNames(entry), (std::vector<std::string>{"Cube", "Position.X"}));
  }
  // The namesake's slider binds to its own item's channel.
  const GroupId twins = scene().itemGroup(twin);
  // Looking up the path Cube/Position.X finds the first Cube, so the twin's channel has to be
  // found by walking the twin's own group.
  ChannelId own{};
  for (ChannelId c = scene().nextChannel(twins, nullptr); c; c = scene().nextChannel(twins, c))
    if (std::string(scene().channelName(c)) == "Position.X") own = c;
  ASSERT_TRUE(own);
  EXPECT_EQ(bank->entries[3].channel, own);
  // Three sliders lead to this channel, yet one subscription shows that just one of them is bound.
  EXPECT_EQ(scene().subscriberCount(first), 1u);
  expectSound(bank);

  host.setTime(1.0);  // nor does a time event give the channel to a second slider
  EXPECT_FALSE(bank->entries[0].channel);
  EXPECT_FALSE(bank->entries[2].channel);
  expectSound(bank);
}

TEST_F(PersistTest, Version1TakesTheOwnerFromTheResolvedChannel) {
  ValueStream block = header(1, 2);
  appendEntry(block, {"Cube", "Jaw", "Rotation.P"}, nullptr, "jaw");
  // These names lead to no channel. The slider must still load with its label, unbound and without
  // an item, and must not disturb the slider before it.
  appendEntry(block, {"Nowhere", "Thing"}, nullptr, "lost");
  SliderBank *bank = load(block);
  EXPECT_EQ(bank->entries[0].channel, channel("Cube/Jaw/Rotation.P"));
  EXPECT_EQ(bank->entries[0].item, jaw);
  EXPECT_EQ(bank->entries[0].rangeMin, -1.0);
  EXPECT_EQ(bank->entries[0].color[2], 0.75f);
  EXPECT_STREQ(bank->entries[0].label, "jaw");
  EXPECT_FALSE(bank->entries[1].channel);
  EXPECT_FALSE(bank->entries[1].item);
  EXPECT_STREQ(bank->entries[1].label, "lost");
  expectSound(bank);
}

TEST_F(PersistTest, LoadMeasuresLabelsAndPlacesTheTrack) {
  ValueStream block = header(2, 2);
  const StoredValue noItem = u4(nullptr);
  appendEntry(block, {"Cube", "Position.X"}, &noItem, "ab");
  appendEntry(block, {"Cube", "Position.Y"}, &noItem, "abcdefgh");
  SliderBank *bank = load(block);
  const int widest = sliders::textWidth("abcdefgh");
  // If both labels were equally wide, the test could not tell the widest from the first or the
  // last.
  ASSERT_GT(widest, sliders::textWidth("ab"));
  EXPECT_EQ(bank->labelWidth, widest);
  // The block does not store these two values; load works them out from x 10, width 300 and the
  // widest label, so the track starts at 30 plus that label's width and is 170 minus it long.
  EXPECT_EQ(bank->trackX, 10 + 20 + widest);
  EXPECT_EQ(bank->trackLength, 300.0 - 40 - widest - 90);
}

TEST_F(PersistTest, LongChainKeeps24NamesAndEveryLaterField) {
  GroupId group = scene().addGroup(nullptr, "Deep");
  // Deep and 28 levels make 29 groups, so with the channel's own name the full chain has 30 names,
  // six more than a path keeps.
  for (int level = 1; level < 29; ++level)
    group = scene().addGroup(group, ("Level" + std::to_string(level)).c_str());
  const ChannelId deep = scene().addChannel(group, "Twist", CHANNEL_TYPE_NUMBER);
  SliderBank *bank = newBank();
  ASSERT_EQ(sliders::addChannel(bank, deep), 1);
  // A second slider after the long one shows whether the rows stay aligned: one name too many or
  // too few would shift all its fields.
  ASSERT_EQ(sliders::addChannel(bank, channel("Cube/Scale.Z")), 1);
  sliders::copyBounded(bank->entries[0].label, "deep");

  const ValueStream block = save(bank);
  SliderBank *loaded = load(block);
  const SliderEntry &first = loaded->entries[0];
  EXPECT_EQ(first.pathCount, 24);
  // Compared with the saved bank's own path, so saving and loading must not shorten or reorder the
  // 24 names again.
  EXPECT_EQ(fixture::pathNames(first), fixture::pathNames(bank->entries[0]));
  EXPECT_STREQ(first.label, "deep");
  EXPECT_EQ(first.rangeMax, 1.0);
  const SliderEntry &second = loaded->entries[1];
  EXPECT_EQ(second.channel, channel("Cube/Scale.Z"));
  EXPECT_EQ(second.item, cube);
  EXPECT_STREQ(second.label, "Cube:Scale.Z");
  EXPECT_EQ(second.color[0], bank->entries[1].color[0]);
}

// Blocks from writers that stored every name of a long chain stay readable:
// names past the 24th are read and dropped.
TEST_F(PersistTest, NamesPastTheLimitAreDropped) {
  ValueStream block = header(2, 2);
  std::vector<std::string> names;
  // N0 to N29 are 30 names. N0 to N23 are kept, and the last six must still be read, or the item
  // and range would be looked for among the names.
  for (int i = 0; i < 30; ++i) names.push_back("N" + std::to_string(i));
  const StoredValue noItem = u4(nullptr);
  appendEntry(block, names, &noItem, "long");
  appendEntry(block, {"Cube", "Position.Z"}, &noItem, "z");
  SliderBank *bank = load(block);
  EXPECT_EQ(bank->entries[0].pathCount, 24);
  EXPECT_STREQ(bank->entries[0].path[23], "N23");
  EXPECT_STREQ(bank->entries[0].label, "long");
  EXPECT_EQ(bank->entries[1].channel, channel("Cube/Position.Z"));
  EXPECT_STREQ(bank->entries[1].label, "z");
}

TEST_F(PersistTest, PathNameThatCannotBeCopiedIsDropped) {
  ValueStream block = header(2, 1);
  const StoredValue noItem = u4(nullptr);
  appendEntry(block, {"Cube", "Jaw", "Rotation.P"}, &noItem, "p");
  SliderBank *bank = newBank();
  StreamReader reader(block);
  // Set after the bank is made, so that the count starts with the load: the first copy is "Cube",
  // and the second, "Jaw", fails. The load helper cannot be used here because it makes the bank
  // itself.
  sliders::failAllocationAt(2);
  host.handler().inst->load(bank, &reader.state());
  EXPECT_EQ(fixture::pathNames(bank->entries[0]), (std::vector<std::string>{"Cube", "Rotation.P"}));
  EXPECT_EQ(bank->entries[0].channel,
            channel("Cube/Rotation.P"));  // now names the object's channel
  EXPECT_STREQ(bank->entries[0].label, "p");
}

TEST_F(PersistTest, EveryTruncationLoadsSoundly) {
  SliderBank *bank = bankWith({"Cube/Position.X", "Head/MorphGroup/Smile", "Cube/Jaw/Rotation.B"});
  // The middle slider is now unbound, so the cuts fall in the rows of both bound and unbound
  // sliders.
  scene().deleteChannel(smile);
  const ValueStream block = save(bank);
  host.destroyInstance(0);
  // Cuts run from an empty stream to the whole block, both included, so the stream ends once
  // before every value. Load must report success each time.
  for (std::size_t cut = 0; cut <= block.size(); ++cut) {
    SliderBank *loaded =
        load(ValueStream(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(cut)));
    EXPECT_EQ(invariants::bankFault(*loaded, scene()), "") << "cut at " << cut;
    host.destroyInstance(0);
  }
  // With every bank destroyed, a subscription still counted here would have been left behind by
  // one of the partial loads.
  EXPECT_EQ(invariants::subscriptionCount(scene()), 0u);
}

TEST_F(PersistTest, DamagedValuesAreHeldToSafeOnes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Each bad value has its own outcome: 7 for collapsed becomes 1, a NaN width becomes 256, and
  // title components that are not finite become 1. Texts are cut, the title from 400 characters to
  // 255.
  ValueStream block = {i4(2),
                       str(std::string(400, 'T')),
                       i4(1),
                       i4(0),
                       i4(7),
                       fp(nan),
                       i2(1),
                       i2(2),
                       fp(inf),
                       fp(-inf),
                       fp(nan),
                       str(std::string(500, 'n')),
                       str("x"),
                       u4(nullptr),
                       fp(nan),
                       fp(inf),
                       fp(nan),
                       fp(0.5f),
                       fp(-inf),
                       i4(0),
                       str(std::string(200, 'L'))};
  SliderBank *bank = load(block);
  EXPECT_EQ(std::string(bank->name), std::string(255, 'T'));
  EXPECT_EQ(bank->collapsed, 1);
  EXPECT_EQ(bank->width, 256.0);
  for (float component : bank->titleColor) EXPECT_EQ(component, 1.0f);
  const SliderEntry &entry = bank->entries[0];
  EXPECT_EQ(std::string(entry.path[0]), std::string(300, 'n'));
  // The ends of the range fall back separately, NaN at the lower end to 0 and infinity at the
  // upper end to 1.
  EXPECT_EQ(entry.rangeMin, 0.0);
  EXPECT_EQ(entry.rangeMax, 1.0);
  EXPECT_EQ(entry.color[0], 1.0f);
  // A good component between two bad ones is kept; the colour is not reset as a whole.
  EXPECT_EQ(entry.color[1], 0.5f);
  EXPECT_EQ(entry.color[2], 1.0f);
  EXPECT_EQ(std::string(entry.label), std::string(79, 'L'));
  expectSound(bank);
}

TEST_F(PersistTest, CountIsHeldToTheBanksCapacity) {
  struct Case {
    int32_t stored;
    int32_t loaded;
  };
  // One above the limit, far above it, and negative: 65 and 1 << 30 both load 64 sliders, and -3
  // loads none.
  for (const Case &c : {Case{65, 64}, Case{1 << 30, 64}, Case{-3, 0}}) {
    ValueStream block = header(2, c.stored);
    const StoredValue noItem = u4(nullptr);
    // 70 rows are more than a bank holds, so the capacity sets the count and not the end of the
    // stream. All of them lead to one channel, which the soundness check then sees as well.
    for (int i = 0; i < 70; ++i)
      appendEntry(block, {"Cube", "Position.X"}, &noItem, "s" + std::to_string(i));
    SliderBank *bank = load(block);
    EXPECT_EQ(bank->count, c.loaded);
    expectSound(bank);
    host.destroyInstance(0);
  }
}

// A block from before the animator options carries only auto-key and loads
// with every option at its default; the options' bits and bits no option
// names come back whole and are stored again as they came.
TEST_F(PersistTest, FlagsWordComesBackWholeWithTheOptionsAndUnknownBits) {
  const uint32_t options = sliders::BANK_UNCLAMPED | sliders::BANK_KEY_MARKS |
                           sliders::BANK_POSE_KEY;
  for (uint32_t flags : {sliders::BANK_AUTOKEY, options | 0xF0000000u, options | 0x1000u}) {
    SCOPED_TRACE(flags);
    ValueStream block = header(2, 0);
    // Replaces the header's flags word. With 0xF0000000 set the signed value is negative, and the
    // conversion back must still give the same 32 bits.
    block[3] = i4(static_cast<int32_t>(flags));
    SliderBank *bank = load(block);
    EXPECT_EQ(bank->flags, flags);
    // With no sliders the block is the header alone, and its numbers have exact stored forms, so
    // the whole block can be compared, not just the flags.
    EXPECT_EQ(save(bank), block);
    host.destroyInstance(0);
  }
}

}  // namespace
