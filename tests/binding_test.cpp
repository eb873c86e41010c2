// Binding channels to sliders, the texts shown for them, channel and time
// events, re-binding and the "Quit" command, through the reference host.
#include "bank/binding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bank/paths.h"
#include "fixture.h"
#include "util/text.h"

namespace {

using fixture::pathNames;

using sliders::SliderBank;
using sliders::SliderEntry;
using Names = std::vector<std::string>;

// The range test compares this with EXPECT_EQ, so the literal must round to the same double that
// the module stores as an angle slider's bound.
constexpr double TWO_PI = 6.283185307179586;

// Gives the tests an object named Cube and one bank. Tests drive the module in two ways: by direct
// calls such as addChannel, and by changing the scene or the time so that the host's events reach
// the bank.
class BindingTest : public fixture::ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    cube = scene().addObject("Cube");
    bank = newBank();
    // A fatal failure in SetUp makes the framework skip the test body, so the tests may
    // dereference bank without checking it.
    ASSERT_TRUE(bank);
  }

  // Adds the channel and expects a new slider for it; returns the slider.
  SliderEntry &add(ChannelId channel) {
    // A new slider goes to the end of the bank, hence count - 1 after the call. Tests keep the
    // returned reference across later adds, so they rely on entries staying in place while the
    // bank grows.
    EXPECT_EQ(sliders::addChannel(bank, channel), 1);
    return bank->entries[bank->count - 1];
  }

  void setKey(ChannelId channel, double time, double value) {
    scene().envelope(scene().channelEnvelope(channel))->set(time, value);
  }

  // An identifier of the host's form for an object that is not in the scene.
  static ItemId goneItem() {
    // The value is 16777216 + 9000 = 16786216. It is widened to uintptr_t first because a pointer
    // may be larger than the 32-bit unsigned result.
    return reinterpret_cast<ItemId>(static_cast<uintptr_t>((1u << 24) | 9000u));
  }

  ItemId cube{};
  SliderBank *bank{};
};

// Components computed by the same division as the table are compared exactly; those written as
// rounded decimals, such as 48 / 255 = 0.1882353, need the tolerance of EXPECT_FLOAT_EQ. The
// custom marker, 15, lies just past 14, the highest preset index read here.
TEST_F(BindingTest, PresetColoursAreFractionsOf255) {
  EXPECT_EQ(sliders::PRESET_CUSTOM, 15);
  for (float component : sliders::ColorPresets[0]) EXPECT_EQ(component, 0.0f);  // Black
  EXPECT_FLOAT_EQ(sliders::ColorPresets[1][1], 0.1882353f);  // Dark Blue's green, 48
  EXPECT_EQ(sliders::ColorPresets[13][0], 240.0f / 255.0f);  // Orange
  EXPECT_EQ(sliders::ColorPresets[13][1], 192.0f / 255.0f);
  EXPECT_EQ(sliders::ColorPresets[13][2], 32.0f / 255.0f);
  EXPECT_FLOAT_EQ(sliders::ColorPresets[14][2], 0.9411765f);  // White
}

TEST_F(BindingTest, FillsTheBankWithDarkeningColoursThenStopsSilently) {
  GroupId many = scene().addGroup(nullptr, "Many");
  // The bound is inclusive, which makes one channel more than the bank can hold; the last one is
  // kept for the refused add below.
  for (int i = 0; i <= sliders::MAX_SLIDERS; ++i) {
    scene().addChannel(many, ("c" + std::to_string(i)).c_str(), CHANNEL_TYPE_NUMBER);
  }
  ChannelId next = scene().nextChannel(many, nullptr);
  // The step to the next channel runs after each add, so when the loop ends next already stands on
  // the surplus channel.
  for (int i = 0; i < sliders::MAX_SLIDERS; ++i, next = scene().nextChannel(many, next)) add(next);
  EXPECT_EQ(bank->selected, sliders::MAX_SLIDERS - 1);

  EXPECT_EQ(sliders::addChannel(bank, next), 0);
  EXPECT_EQ(bank->count, sliders::MAX_SLIDERS);
  // A full bank refuses without a message, unlike a duplicate, which brings up a warning.
  EXPECT_TRUE(host.messages.empty());

  for (int i : {0, 1, 2, 13, 14, 15, 63}) {
    // Presets are handed out from 14 downwards and then stay at 0: slider 0 gets 14, slider 1 gets
    // 13, slider 13 gets 1, and sliders 14, 15 and 63 all get 0. The fourth component is 1 in each
    // case.
    int preset = i < 14 ? 14 - i : 0;
    const float *color = bank->entries[i].color;
    EXPECT_EQ(
        std::vector<float>(color, color + 4),
        (std::vector<float>{sliders::ColorPresets[preset][0], sliders::ColorPresets[preset][1],
                            sliders::ColorPresets[preset][2], 1.0f}))
        << "slider " << i;
  }
}

// Two sliders clash when they hold the same identifier, or when different identifiers lead to the
// same names under the same item. Equal names under another item are accepted, so the item has to
// be part of the comparison.
TEST_F(BindingTest, RefusesDuplicatesByIdentifierAndByNamesOfTheSameItem) {
  ChannelId x = channel("Cube/Position.X");
  add(x);
  ChannelId sameNames =
      scene().addChannel(scene().findGroup("Cube"), "Position.X", CHANNEL_TYPE_DISTANCE);
  for (ChannelId duplicate : {x, sameNames}) {
    // Emptied for each attempt, so that the single message checked below belongs to this add and
    // not to the previous one.
    host.messages.clear();
    EXPECT_EQ(sliders::addChannel(bank, duplicate), 0);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].kind, "warning");
    EXPECT_EQ(host.messages[0].text, "Duplicate channel ID or channel name");
    EXPECT_EQ(host.messages[0].text2, "Position.X");
    EXPECT_EQ(bank->count, 1);
  }

  scene().addObject("Cube");  // another item with the same names
  // findGroup returns the first Cube, so the group of the second is reached by stepping on from it
  // among the top-level groups.
  GroupId secondCube = scene().nextGroup(nullptr, scene().findGroup("Cube"));
  EXPECT_EQ(sliders::addChannel(bank, scene().nextChannel(secondCube, nullptr)), 1);
  EXPECT_EQ(sliders::addChannel(bank, nullptr), 0);
  EXPECT_EQ(bank->count, 2);
}

// The type picks the unit flag and the range, then a morph group replaces the lower bound with -1
// and leaves the rest. An angle in MorphGroup therefore runs from -1 to TWO_PI and keeps its
// degrees flag, while the nine letters of MorphGrou are too few to trigger the rule.
TEST_F(BindingTest, RangeAndUnitFollowTheTypeAndMorphGroups) {
  const struct {
    const char *group;
    int type;
    double rangeMin, rangeMax;
    uint32_t flags;
  } cases[] = {
      {"Motion", CHANNEL_TYPE_ANGLE, -TWO_PI, TWO_PI, sliders::ENTRY_DEGREES},
      {"Motion", CHANNEL_TYPE_PERCENT, 0, 1, sliders::ENTRY_PERCENT},
      {"Motion", CHANNEL_TYPE_NUMBER, 0, 1, 0},
      {"Motion", CHANNEL_TYPE_DISTANCE, 0, 1, 0},
      {"MorphGroup", CHANNEL_TYPE_PERCENT, -1, 1, sliders::ENTRY_PERCENT},
      {"MorphGroup", CHANNEL_TYPE_ANGLE, -1, TWO_PI, sliders::ENTRY_DEGREES},
      {"MorphGroup", CHANNEL_TYPE_NUMBER, -1, 1, 0},
      {"GroupMorph", CHANNEL_TYPE_NUMBER, -1, 1, 0},  // any ten letters of the name
      {"Morph", CHANNEL_TYPE_PERCENT, 0, 1, sliders::ENTRY_PERCENT},
      {"MorphGrou", CHANNEL_TYPE_NUMBER, 0, 1, 0},
  };
  int row = 0;
  for (const auto &c : cases) {
    std::string name =
        "ch" + std::to_string(row++);  // equal names in free groups would be duplicates
    ChannelId added = scene().addChannel(scene().addGroup(nullptr, c.group), name.c_str(), c.type);
    const SliderEntry &slider = add(added);
    EXPECT_EQ(slider.rangeMin, c.rangeMin) << c.group << " " << c.type;
    EXPECT_EQ(slider.rangeMax, c.rangeMax) << c.group << " " << c.type;
    EXPECT_EQ(slider.flags, c.flags) << c.group << " " << c.type;
    EXPECT_EQ(slider.value, 0);
    EXPECT_EQ(slider.label, std::string(c.group) + ":" + name);
  }
}

// The path holds the names from the top object down to the channel, but the label uses just the
// owner and the channel. "Jaw:Rotation.P" has 14 characters, which gives the label width of 14
// glyphs. The second slider's full label would have 5 + 100 = 105 characters; it is cut to 79, and
// the width grows to match.
TEST_F(BindingTest, NewSliderCarriesPathOwnerLabelAndSubscription) {
  ItemId jaw = scene().addBone(scene().addObject("Head"), "Jaw");
  ChannelId pitch = channel("Head/Jaw/Rotation.P");
  const SliderEntry &slider = add(pitch);
  EXPECT_EQ(slider.channel, pitch);
  EXPECT_EQ(slider.item, jaw);
  EXPECT_EQ(pathNames(slider), (Names{"Head", "Jaw", "Rotation.P"}));
  EXPECT_STREQ(slider.label, "Jaw:Rotation.P");
  EXPECT_EQ(bank->labelWidth, 14 * fixture::GLYPH_WIDTH);
  EXPECT_EQ(scene().subscriberCount(pitch), 1u);

  std::string longName(100, 'n');
  const SliderEntry &longer =
      add(scene().addChannel(scene().findGroup("Cube"), longName.c_str(), 0));
  EXPECT_EQ(longer.label, ("Cube:" + longName).substr(0, 79));
  EXPECT_EQ(bank->labelWidth, 79 * fixture::GLYPH_WIDTH);
}

// Panel controls that record what the module asks of them.
struct RecordedControl {
  // Must stay the first member: recorded() turns a pointer to it back into a pointer to the whole
  // record.
  PanelControl control;
  std::vector<int> draws;
  std::vector<intptr_t> values;
};

// Valid just for a control that sits inside a RecordedControl, as the cast checks nothing. The
// callbacks receive a bare PanelControl pointer and reach their vectors through this.
RecordedControl *recorded(PanelControl *control) {
  return reinterpret_cast<RecordedControl *>(control);
}

void recordDraw(PanelControl *control, int mode) { recorded(control)->draws.push_back(mode); }

// The type tag is checked because value is a union, and intv is the right member to read only for
// VALUE_INT.
void recordSet(PanelControl *control, int attribute, LWValue *value) {
  EXPECT_EQ(attribute, CTL_VALUE);
  EXPECT_EQ(value->type, VALUE_INT);
  recorded(control)->values.push_back(value->intv.value);
}

// The panel counts as open when both control pointers are set. The first add finds just one and
// touches nothing; the next two are sliders 1 and 2, whose presets are 14 - 1 = 13 and 14 - 2 =
// 12. The list is redrawn on each of these adds but never given a value.
TEST_F(BindingTest, OpenPanelShowsTheNewSlidersPreset) {
  RecordedControl preset{{recordDraw, nullptr, recordSet, nullptr}, {}, {}};
  RecordedControl list{{recordDraw, nullptr, recordSet, nullptr}, {}, {}};
  bank->presetControl = &preset.control;
  add(channel("Cube/Position.X"));
  EXPECT_TRUE(preset.values.empty());  // the panel is not complete

  bank->selectedList = &list.control;
  add(channel("Cube/Position.Y"));
  add(channel("Cube/Position.Z"));
  EXPECT_EQ(preset.values, (std::vector<intptr_t>{13, 12}));
  EXPECT_EQ(list.draws, (std::vector<int>{DRAW_REFRESH, DRAW_REFRESH}));
  EXPECT_TRUE(list.values.empty());
  // The controls are locals of this test while the bank outlives its body, so the pointers are
  // cleared before they would dangle.
  bank->presetControl = bank->selectedList = nullptr;
}

// entryLabel builds the default text from the channel even when the slider has a custom label;
// listItemText appends the custom one after " : " when the flag is set. Both answer an empty
// string, not null, for a null bank, an index out of range or a slider without a channel.
TEST_F(BindingTest, ListRowShowsTheDefaultLabelAndACustomOne) {
  SliderEntry &slider = add(channel("Cube/Position.X"));
  EXPECT_STREQ(sliders::listItemText(bank, 0), "Cube:Position.X");
  sliders::copyBounded(slider.label, "Lift");
  slider.flags |= sliders::ENTRY_CUSTOM_LABEL;
  EXPECT_STREQ(sliders::listItemText(bank, 0), "Cube:Position.X : Lift");
  EXPECT_STREQ(sliders::entryLabel(bank, 0), "Cube:Position.X");

  // With one slider in the bank, these are the nearest indices on either side of the valid range.
  for (int index : {-1, 1}) {
    EXPECT_STREQ(sliders::listItemText(bank, index), "") << index;
    EXPECT_STREQ(sliders::entryLabel(bank, index), "") << index;
  }
  EXPECT_STREQ(sliders::listItemText(nullptr, 0), "");
  EXPECT_STREQ(sliders::entryLabel(nullptr, 0), "");

  // 300 letters exceed the 255 characters that both functions return, so the ":c" at the end is
  // lost from either text.
  std::string longGroup(300, 'g');
  add(scene().addChannel(scene().addGroup(nullptr, longGroup.c_str()), "c", 0));
  EXPECT_EQ(sliders::entryLabel(bank, 1), longGroup.substr(0, 255));
  EXPECT_EQ(sliders::listItemText(bank, 1), (longGroup + ":c").substr(0, 255));

  add(scene().addChannel(scene().addGroup(nullptr, nullptr), "n", 0));  // a nameless group
  EXPECT_STREQ(sliders::entryLabel(bank, 2), ":n");
  EXPECT_STREQ(bank->entries[2].label, ":n");

  // Deletion clears the slider's channel, and the texts go empty although the slider itself stays
  // in the bank.
  scene().deleteChannel(slider.channel);
  EXPECT_STREQ(sliders::listItemText(bank, 0), "");
  EXPECT_STREQ(sliders::entryLabel(bank, 0), "");
}

// While a slider is bound, renaming its channel or its object updates the stored path at once,
// with no time event. The label follows unless ENTRY_CUSTOM_LABEL is set. The width ends at that
// of the widest label: "LongerCubeName:Slide" has 14 + 1 + 5 = 20 characters, against 4 for
// "Lift".
TEST_F(BindingTest, RenameRetakesPathAndDefaultLabel) {
  ChannelId x = channel("Cube/Position.X");
  SliderEntry &plain = add(x);
  SliderEntry &custom = add(channel("Cube/Position.Y"));
  sliders::copyBounded(custom.label, "Lift");
  custom.flags |= sliders::ENTRY_CUSTOM_LABEL;

  scene().renameChannel(x, "Slide");
  EXPECT_EQ(pathNames(plain), (Names{"Cube", "Slide"}));
  EXPECT_STREQ(plain.label, "Cube:Slide");

  scene().renameItem(cube, "LongerCubeName");
  EXPECT_EQ(pathNames(plain), (Names{"LongerCubeName", "Slide"}));
  EXPECT_EQ(pathNames(custom), (Names{"LongerCubeName", "Position.Y"}));
  EXPECT_STREQ(plain.label, "LongerCubeName:Slide");
  EXPECT_STREQ(custom.label, "Lift");
  EXPECT_EQ(bank->labelWidth, 20 * fixture::GLYPH_WIDTH);

  EXPECT_EQ(sliders::channelEvent(bank, x, 5), 0);  // other codes change nothing
  EXPECT_EQ(plain.channel, x);
}

// Losing the channel clears just the binding: item, value and path stay, and the path is what
// later time events search with. When a channel of that path exists again, one event binds,
// subscribes, takes the owner anew and evaluates, in that order of need.
TEST_F(BindingTest, DeletedChannelRebindsOnceItExistsAgain) {
  ChannelId x = channel("Cube/Position.X");
  SliderEntry &slider = add(x);
  setKey(x, 0, 0.25);
  host.setTime(0);
  EXPECT_EQ(slider.value, 0.25);
  sliders::copyBounded(slider.label, "untouched");

  scene().deleteChannel(x);
  EXPECT_FALSE(slider.channel);
  EXPECT_EQ(slider.item, cube);
  EXPECT_EQ(slider.value, 0.25);
  EXPECT_EQ(pathNames(slider), (Names{"Cube", "Position.X"}));
  host.setTime(1);  // nothing to bind yet
  EXPECT_FALSE(slider.channel);
  host.changeItemIds({{cube, goneItem()}});  // the owner is taken again from the channel found

  ChannelId again =
      scene().addChannel(scene().findGroup("Cube"), "Position.X", CHANNEL_TYPE_DISTANCE);
  setKey(again, 2, 0.75);
  host.setTime(2);
  EXPECT_EQ(slider.channel, again);
  EXPECT_EQ(slider.item, cube);
  EXPECT_EQ(scene().subscriberCount(again), 1u);
  EXPECT_EQ(slider.value, 0.75);  // evaluated in the same event
  // The custom flag is not set here, yet the text survives: binding again through an unchanged
  // path does not rewrite the label.
  EXPECT_STREQ(slider.label, "untouched");
  EXPECT_EQ(bank->evalTime, 2);
}

struct RenamedItemCase {
  const char *title;
  bool bone;
  uint32_t flags;
  Names pathAfter;
  const char *labelAfter;
};

TEST_F(BindingTest, RenamedItemRebindsThroughItsNewName) {
  const RenamedItemCase cases[] = {
      {"object", false, 0, {"Box", "Position.X"}, "Box:Position.X"},
      {"bone", true, 0, {"Skull", "Jaw", "Rotation.P"}, "Jaw:Rotation.P"},
      {"custom label", false, sliders::ENTRY_CUSTOM_LABEL, {"Box", "Position.X"}, "stale"},
  };
  for (const RenamedItemCase &c : cases) {
    SCOPED_TRACE(c.title);
    host.resetScene();
    ItemId object = scene().addObject(c.bone ? "Head" : "Cube");
    ItemId owner = c.bone ? scene().addBone(object, "Jaw") : object;
    ChannelId lost = channel(c.bone ? "Head/Jaw/Rotation.P" : "Cube/Position.X");
    SliderEntry &slider = add(lost);
    sliders::copyBounded(slider.label, "stale");
    slider.flags |= c.flags;

    scene().deleteChannel(lost);
    scene().renameItem(object, c.bone ? "Skull" : "Box");
    GroupId home = scene().item(owner)->group;
    ChannelId found =
        scene().addChannel(home, c.bone ? "Rotation.P" : "Position.X", CHANNEL_TYPE_NUMBER);
    host.setTime(1);

    EXPECT_EQ(slider.channel, found);
    EXPECT_EQ(slider.item, owner);
    EXPECT_EQ(pathNames(slider), c.pathAfter);
    EXPECT_STREQ(slider.label, c.labelAfter);
    EXPECT_EQ(scene().subscriberCount(found), 1u);
    // A new scene issues the same handles again: the next case needs a bank
    // whose sliders do not hold them.
    host.destroyAllInstances();
    bank = newBank();
  }
}

// The fallback finds the channel of another object that now bears the
// name; while the slider's own item is in the scene, it is not taken.
TEST_F(BindingTest, FallbackRefusesAnotherItemsChannelWhileTheItemIsInTheScene) {
  // Added before Late, so that a search for "Box" meets this object first once both bear the name.
  scene().addObject("Box");
  ItemId late = scene().addObject("Late");
  ChannelId lost = channel("Late/Position.X");
  SliderEntry &slider = add(lost);
  scene().deleteChannel(lost);
  scene().renameItem(late, "Box");  // the first "Box" in host order is the other object
  host.setTime(1);
  EXPECT_FALSE(slider.channel);
  EXPECT_EQ(slider.item, late);
  // The first name is updated even though the channel found was refused.
  EXPECT_EQ(pathNames(slider), (Names{"Box", "Position.X"}));
}

// Two objects of one name file their channels under equal paths, and a
// path finds the first. A slider of the second binds to the first only
// when its item has left the scene, or when it has none; while its item is
// there, it binds to that item's own channel once one of its name is back.
TEST_F(BindingTest, RebindingTakesOnlyTheChannelOfTheSlidersItemWhileItIsInTheScene) {
  // Each row picks the slider's item through itemKind and the expected channel through boundTo;
  // both are indices into arrays built inside the loop, once the identifiers exist.
  struct Case {
    const char *name;
    int itemKind;   // 0 the second twin, 1 an item no longer in the scene, 2 none
    bool ownIsBack;  // the second twin gets a channel of the lost one's name again
    int boundTo;     // 0 nothing, 1 the first twin's channel, 2 the second twin's new one
  } cases[] = {
      {"item in the scene", 0, false, 0},
      {"item in the scene, its channel back", 0, true, 2},
      {"item gone", 1, false, 1},
      {"no item", 2, false, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    host.resetScene();
    ItemId first = scene().addObject("Twin");
    ItemId second = scene().addObject("Twin");
    ChannelId own = scene().addChannel(scene().itemGroup(second), "Extra", CHANNEL_TYPE_NUMBER);
    scene().addChannel(scene().itemGroup(first), "Extra", CHANNEL_TYPE_NUMBER);
    SliderEntry &slider = add(own);
    EXPECT_EQ(slider.item, second);
    scene().deleteChannel(own);
    const ItemId items[] = {second, goneItem(), nullptr};
    // Written directly to set up the state, so the slider's path still reads Twin and Extra
    // whichever item it now names.
    slider.item = items[c.itemKind];
    const ChannelId back =
        c.ownIsBack ? scene().addChannel(scene().itemGroup(second), "Extra", CHANNEL_TYPE_NUMBER)
                    : nullptr;

    host.setTime(1);
    const ChannelId firstTwins = channel("Twin/Extra");
    const ChannelId expected[] = {nullptr, firstTwins, back};
    EXPECT_EQ(slider.channel, expected[c.boundTo]);
    // Binding to the first twin also moves the ownership to it. In the other rows the item remains
    // the second twin, whether or not a channel was found.
    EXPECT_EQ(slider.item, c.boundTo == 1 ? first : second);
    EXPECT_EQ(scene().subscriberCount(firstTwins), c.boundTo == 1 ? 1u : 0u);
    if (back) {
      EXPECT_EQ(scene().subscriberCount(back), 1u);
    }
    EXPECT_STREQ(slider.label, "Twin:Extra");
    // Starts the next row with an empty bank, so that no slider of this row can bind or subscribe
    // in the next scene.
    host.destroyAllInstances();
    bank = newBank();
  }
}

// Deleting the second of two objects of one name takes the item from its
// sliders, and their paths name the first one's channels: those stay with
// the first one's sliders. The first slider in slider order takes a channel
// that two could bind; a slider left out binds once a channel of its own appears.
TEST_F(BindingTest, ChannelHeldByAnotherSliderIsNeverBoundASecondTime) {
  const ItemId first = scene().addObject("Twin");
  const ItemId second = scene().addObject("Twin");
  const ChannelId firsts = scene().addChannel(scene().itemGroup(first), "Extra", CHANNEL_TYPE_NUMBER);
  const ChannelId seconds =
      scene().addChannel(scene().itemGroup(second), "Extra", CHANNEL_TYPE_NUMBER);
  SliderEntry &kept = add(firsts);
  SliderEntry &orphan = add(seconds);
  setKey(firsts, 0, 0.25);

  host.deleteItem(second);
  ASSERT_FALSE(orphan.channel);
  ASSERT_FALSE(orphan.item);
  host.setTime(1);
  EXPECT_EQ(kept.channel, firsts);
  EXPECT_FALSE(orphan.channel);
  EXPECT_FALSE(orphan.item);
  EXPECT_EQ(pathNames(orphan), (Names{"Twin", "Extra"}));
  EXPECT_EQ(orphan.value, 0.0);  // not evaluated from the first one's channel

  scene().deleteChannel(firsts);  // both unbound now: the first slider takes the new one
  const ChannelId again = scene().addChannel(scene().itemGroup(first), "Extra", CHANNEL_TYPE_NUMBER);
  host.setTime(2);
  EXPECT_EQ(kept.channel, again);
  EXPECT_FALSE(orphan.channel);

  scene().renameItem(first, "First");
  const ItemId third = scene().addObject("Twin");
  const ChannelId thirds = scene().addChannel(scene().itemGroup(third), "Extra", CHANNEL_TYPE_NUMBER);
  host.setTime(3);
  EXPECT_EQ(orphan.channel, thirds);
  EXPECT_EQ(orphan.item, third);
  EXPECT_EQ(scene().subscriberCount(thirds), 1u);
  EXPECT_EQ(kept.channel, again);
}

// An unbound slider of these names and item, as a loaded block leaves one.
SliderEntry &waiting(SliderBank *bank, const Names &names, ItemId item) {
  SliderEntry &entry = bank->entries[bank->count++];
  for (const std::string &name : names)
    entry.path[entry.pathCount++] = sliders::copyText(name.c_str());
  entry.item = item;
  return entry;
}

// Sliders that could take one channel at a time event: the one whose item
// is its own (it bears the path's first name) and owns the channel, then
// one that reaches it by its path's names, then one that reaches it only
// through its item's current name; slider order only among equals. A
// slider whose names resolve to a held channel does not try the fallback.
TEST_F(BindingTest, TimeEventGivesAChannelToTheStrongestClaim) {
  enum Item { NONE, CUBE, BOX };
  struct Slider {
    Names names;
    Item item;
    bool boundToCubes;  // after the event: bound to Cube/Position.X, or unbound
    Item itemAfter;
    Names namesAfter;
  };
  const Names cubeX = {"Cube", "Position.X"}, oldX = {"Old", "Position.X"};
  struct Case {
    const char *title;
    bool heldAlready;  // a bound slider holds Cube/Position.X before the others
    std::vector<Slider> sliders;
  } cases[] = {
      {"the own item before the names",
       false,
       {{cubeX, NONE, false, NONE, cubeX}, {cubeX, CUBE, true, CUBE, cubeX}}},
      {"the names before the fallback",
       false,
       {{oldX, CUBE, false, CUBE, cubeX}, {cubeX, NONE, true, CUBE, cubeX}}},
      {"an item of another name: the names decide", false, {{cubeX, BOX, true, CUBE, cubeX}}},
      {"names resolving to a held channel: no fallback",
       true,
       {{cubeX, BOX, false, BOX, cubeX}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.title);
    host.destroyAllInstances();
    host.resetScene();
    bank = newBank();
    const ItemId items[] = {nullptr, scene().addObject("Cube"), scene().addObject("Box")};
    const ChannelId cubes = channel("Cube/Position.X");
    if (c.heldAlready) add(cubes);
    const int first = bank->count;
    for (const Slider &slider : c.sliders) waiting(bank, slider.names, items[slider.item]);

    host.setTime(1);
    for (std::size_t s = 0; s < c.sliders.size(); ++s) {
      SCOPED_TRACE("slider " + std::to_string(s));
      const Slider &expected = c.sliders[s];
      const SliderEntry &entry = bank->entries[first + static_cast<int>(s)];
      EXPECT_EQ(entry.channel, expected.boundToCubes ? cubes : nullptr);
      EXPECT_EQ(entry.item, items[expected.itemAfter]);
      EXPECT_EQ(pathNames(entry), expected.namesAfter);
    }
    EXPECT_EQ(scene().subscriberCount(cubes), 1u);
    EXPECT_EQ(scene().subscriberCount(channel("Box/Position.X")), 0u);
  }
}

// The fallback needs memory for its copy of the new name. If that allocation fails, the old path
// is left whole and the slider stays unbound, which lets the next time event repeat the attempt
// and succeed.
TEST_F(BindingTest, FallbackThatCannotCopyTheNameTriesAgainLater) {
  ChannelId lost = channel("Cube/Position.X");
  SliderEntry &slider = add(lost);
  scene().deleteChannel(lost);
  scene().renameItem(cube, "Box");
  ChannelId found = scene().addChannel(scene().findGroup("Box"), "Position.X", CHANNEL_TYPE_NUMBER);

  sliders::failAllocationAt(1);
  host.setTime(1);
  EXPECT_FALSE(slider.channel);
  EXPECT_EQ(pathNames(slider), (Names{"Cube", "Position.X"}));

  host.setTime(2);
  EXPECT_EQ(slider.channel, found);
  EXPECT_EQ(pathNames(slider), (Names{"Box", "Position.X"}));
}

// No channel exists under the new name either. The path still moves on to Box, ready for a later
// search, but the label is left alone because nothing was bound.
TEST_F(BindingTest, UnresolvedFallbackKeepsTheNewFirstName) {
  ChannelId lost = channel("Cube/Position.X");
  SliderEntry &slider = add(lost);
  sliders::copyBounded(slider.label, "kept");
  scene().deleteChannel(lost);
  scene().renameItem(cube, "Box");
  host.setTime(1);
  EXPECT_FALSE(slider.channel);
  EXPECT_EQ(pathNames(slider), (Names{"Box", "Position.X"}));
  EXPECT_STREQ(slider.label, "kept");
}

// Bound sliders need no look-up, so their event asks for no memory.
TEST_F(BindingTest, TimeEventOfBoundSlidersAllocatesNothing) {
  for (const char *name : {"Position.X", "Rotation.H", "Scale.Z"})
    add(channel(std::string("Cube/") + name));
  // Read after the sliders are added, so that any memory taken by adding them is left out of the
  // comparison.
  const long before = sliders::allocationCount();
  host.setTime(0.5);
  EXPECT_EQ(sliders::allocationCount(), before);
}

// The parameter is the code of the host event to send.
class TimeEventTest : public BindingTest, public testing::WithParamInterface<int> {};

// The envelope runs from 1 at time 0 to 3 at time 2, so at time 1 it gives 2. A channel without an
// envelope evaluates to 0, and the 5 stored beforehand shows that the 0 was really written.
TEST_P(TimeEventTest, BindsThenEvaluatesAtTheHostsTime) {
  ChannelId x = channel("Cube/Position.X");
  ChannelId noEnvelope =
      scene().addChannel(scene().findGroup("Cube"), "Bare", CHANNEL_TYPE_NUMBER, false);
  setKey(x, 0, 1);
  setKey(x, 2, 3);
  // The time is set while the bank is empty, so the sliders still hold 0 until the event under
  // test is sent.
  host.setTime(1);
  SliderEntry &slider = add(x);
  SliderEntry &bare = add(noEnvelope);
  bare.value = 5;
  EXPECT_EQ(slider.value, 0);

  host.sendEvent(GetParam());
  EXPECT_EQ(bank->evalTime, 1);
  EXPECT_DOUBLE_EQ(slider.value, 2);
  EXPECT_EQ(bare.value, 0);
}

INSTANTIATE_TEST_SUITE_P(TimeChangeAndSync, TimeEventTest,
                         testing::Values(MASTER_EVENT_TIME, MASTER_EVENT_TIME_SYNC));

TEST_F(BindingTest, OtherEventsChangeNothing) {
  SliderEntry &slider = add(channel("Cube/Position.X"));
  slider.value = 9;
  host.sendEvent(3);
  EXPECT_EQ(slider.value, 9);
}

// The command must match "Quit" exactly, including case and length, and a null command is ignored.
// Quit drops subscriptions and paths but leaves channel pointers. A bound slider is therefore
// still evaluated afterwards, while an unbound one has no path left to find its channel by, even
// when that channel is back.
TEST_F(BindingTest, QuitReleasesSubscriptionsAndPathsOnly) {
  ChannelId x = channel("Cube/Position.X");
  ChannelId y = channel("Cube/Position.Y");
  SliderEntry &bound = add(x);
  SliderEntry &unbound = add(y);
  scene().deleteChannel(y);

  for (const char *other : {"Quit now", "quit", "Save", ""}) {
    host.sendEvent(MASTER_EVENT_COMMAND, other);
    EXPECT_EQ(bound.pathCount, 2) << other;
    EXPECT_EQ(scene().subscriberCount(x), 1u) << other;
  }
  host.sendEvent(MASTER_EVENT_COMMAND, nullptr);
  EXPECT_EQ(bound.pathCount, 2);

  host.sendEvent(MASTER_EVENT_COMMAND, "Quit");
  EXPECT_EQ(scene().subscriberCount(x), 0u);
  EXPECT_EQ(bound.pathCount, 0);
  EXPECT_EQ(unbound.pathCount, 0);
  EXPECT_FALSE(bound.path[0]);
  EXPECT_FALSE(unbound.path[0]);
  EXPECT_EQ(bound.channel, x);

  setKey(x, 3, 4);
  host.scene().addChannel(scene().findGroup("Cube"), "Position.Y", CHANNEL_TYPE_DISTANCE);
  host.setTime(3);
  EXPECT_EQ(bound.value, 4);
  EXPECT_FALSE(unbound.channel);
}

// As a loaded block may leave a bank: a second slider holding a channel
// that an earlier slider holds already.
SliderEntry &holdAgain(SliderBank *bank, ChannelId channel) {
  // Fills the entry by hand because addChannel would refuse the duplicate. No subscription is made
  // for it.
  SliderEntry &entry = bank->entries[bank->count++];
  entry.channel = channel;
  entry.item = sliders::findChannelItem(channel);
  entry.pathCount = sliders::capturePath(channel, entry.path);
  // Comes last because entryLabel answers an empty string until the entry is counted and its
  // channel is set.
  sliders::copyBounded(entry.label, sliders::entryLabel(bank, bank->count - 1));
  return entry;
}

// The second slider has no subscription of its own, so the event raised through the first one's
// must be applied to all sliders holding the channel, not just the first match.
TEST_F(BindingTest, ChannelEventsReachEverySliderHoldingTheChannel) {
  ChannelId x = channel("Cube/Position.X");
  SliderEntry &first = add(x);
  SliderEntry &second = holdAgain(bank, x);

  scene().renameChannel(x, "Slide");
  for (const SliderEntry *slider : {&first, &second}) {
    EXPECT_EQ(pathNames(*slider), (Names{"Cube", "Slide"}));
    EXPECT_STREQ(slider->label, "Cube:Slide");
  }
  scene().deleteChannel(x);
  EXPECT_FALSE(first.channel);
  EXPECT_FALSE(second.channel);
  EXPECT_EQ(second.pathCount, 2);
}

// Host records that count every call the module makes through them.
const ChannelInfo *hostChannels;
const EnvelopeFuncs *hostEnvelopes;
// Global, like the two record pointers, because the host records hold plain function pointers with
// no room for a context argument.
int hostCalls;

// Maps a record type to the host's own record. The general form has no body, so counting the calls
// of another record type needs a specialization of its own.
template <typename Record>
const Record *original();
template <>
const ChannelInfo *original<ChannelInfo>() {
  return hostChannels;
}
template <>
const EnvelopeFuncs *original<EnvelopeFuncs>() {
  return hostEnvelopes;
}

// Takes a pointer to a member that is itself a function pointer. The specialization below unpacks
// its record, result and argument types, so that call has exactly the signature the record's slot
// expects.
template <auto Member>
struct Counted;
template <typename Record, typename Result, typename... Args, Result (*Record::*Member)(Args...)>
struct Counted<Member> {
  static Result call(Args... args) {
    ++hostCalls;
    return (original<Record>()->*Member)(args...);
  }
};

class HostCallTest : public BindingTest {
 protected:
  void registerServices() override {
    // The host's records are fetched before the counting ones are registered under the same names,
    // so that call() forwards to the host and not to itself.
    hostChannels = static_cast<const ChannelInfo *>(host.service(SERVICE_CHANNELS));
    hostEnvelopes = static_cast<const EnvelopeFuncs *>(host.service(SERVICE_ENVELOPES));
    // The initializers are positional and must follow the order in which the record declares its
    // functions.
    channels = ChannelInfo{
        Counted<&ChannelInfo::nextGroup>::call,       Counted<&ChannelInfo::nextChannel>::call,
        Counted<&ChannelInfo::groupName>::call,       Counted<&ChannelInfo::channelName>::call,
        Counted<&ChannelInfo::groupParent>::call,     Counted<&ChannelInfo::channelParent>::call,
        Counted<&ChannelInfo::channelType>::call,     Counted<&ChannelInfo::channelEnvelope>::call,
        Counted<&ChannelInfo::setChannelEvent>::call,
    };
    envelopes = EnvelopeFuncs{
        Counted<&EnvelopeFuncs::evaluate>::call,  Counted<&EnvelopeFuncs::edit>::call,
        Counted<&EnvelopeFuncs::createKey>::call, Counted<&EnvelopeFuncs::findKey>::call,
        Counted<&EnvelopeFuncs::nextKey>::call,   Counted<&EnvelopeFuncs::keySet>::call,
        Counted<&EnvelopeFuncs::keyGet>::call,
    };
    host.registerService(SERVICE_CHANNELS, &channels);
    host.registerService(SERVICE_ENVELOPES, &envelopes);
  }
  // Members rather than locals of registerServices, since the host is given their addresses.
  ChannelInfo channels{};
  EnvelopeFuncs envelopes{};
};

// Three bound sliders at two calls each make 6 across the channel and envelope records. The
// counter is reset after the adds, which make host calls of their own.
TEST_F(HostCallTest, TimeEventCostsTwoCallsPerBoundSlider) {
  for (const char *name : {"Position.X", "Rotation.H", "Scale.Z"})
    add(channel(std::string("Cube/") + name));
  hostCalls = 0;
  host.setTime(0.5);
  EXPECT_EQ(hostCalls, 6);
  EXPECT_EQ(bank->entries[2].value, 1);  // unit scale
}

}  // namespace
