// Channel paths and item lookup, over small channel trees built in code.
#include "bank/paths.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

using fixture::pathNames;

using Names = std::vector<std::string>;

Names numbered(const char *prefix, int first, int last) {
  Names names;
  for (int i = first; i <= last; ++i) names.push_back(prefix + std::to_string(i));
  return names;
}

// A chain of nested groups g1 (top level) .. g<depth>, with channel "c" in the innermost.
ChannelId deepChannel(simhost::Scene &scene, int depth) {
  // A null parent puts g1 at the top level, and each later round nests the next group in the one
  // before. The path has depth + 1 names: depth 23 gives g1 to g23 and "c", which makes 24.
  GroupId group = nullptr;
  for (int i = 1; i <= depth; ++i) group = scene.addGroup(group, ("g" + std::to_string(i)).c_str());
  return scene.addChannel(group, "c", CHANNEL_TYPE_NUMBER);
}

// Path slots as the bank holds them, freed at the end of the scope.
struct OwnedPath {
  // The extra slot keeps names[count] readable, and null, when a path fills every name slot.
  char *names[sliders::MAX_PATH_NAMES + 1] = {};
  int count = 0;
  ~OwnedPath() { sliders::freePath(names, count); }
  Names texts() const { return fixture::pathNames(entry()); }
  // Only the pointers go into the entry, not copies of the texts, so the entry must not outlive
  // this object or be used to free the names.
  sliders::SliderEntry entry() const {
    sliders::SliderEntry e{};
    e.pathCount = count;
    for (int i = 0; i < count; ++i) e.path[i] = names[i];
    return e;
  }
};

class PathTest : public fixture::ModuleTest {
 protected:
  // Resolves hand-written names.
  ChannelId resolve(const Names &names) {
    // The slots borrow the strings' buffers, which stay valid because names outlives the call. The
    // closing null follows the layout of OwnedPath and is not part of the count that is passed.
    std::vector<char *> slots;
    for (const std::string &name : names) slots.push_back(const_cast<char *>(name.c_str()));
    slots.push_back(nullptr);
    return sliders::resolvePath(slots.data(), static_cast<int>(names.size()));
  }
};

// Each case checks both directions: names is what capturePath must give for the built channel, and
// resolvesTo is what resolvePath must find from those names. The two differ where a path cannot
// lead back to its channel.
struct TreeCase {
  const char *title;
  std::function<ChannelId(simhost::Scene &)> build;  // the tree; returns the channel to capture
  Names names;                                       // the path taken from it
  const char *resolvesTo;  // "" for the captured channel itself, a path for another, none for none
};

TEST_F(PathTest, CaptureAndResolveOverTrees) {
  const TreeCase cases[] = {
      {"an object's channel",
       [](simhost::Scene &s) {
         s.addObject("Cube");
         return s.findChannel("Cube/Position.X");
       },
       {"Cube", "Position.X"},
       ""},
      {"a bone's channel below its object",
       [](simhost::Scene &s) {
         s.addBone(s.addObject("Head"), "Jaw");
         return s.findChannel("Head/Jaw/Rotation.P");
       },
       {"Head", "Jaw", "Rotation.P"},
       ""},
      {"a free group nested in an object's group",
       [](simhost::Scene &s) {
         s.addObject("Cube");
         return s.addChannel(s.addGroup(s.findGroup("Cube"), "MorphGroup"), "Smile",
                             CHANNEL_TYPE_PERCENT);
       },
       {"Cube", "MorphGroup", "Smile"},
       ""},
      {"the outermost group as the channel's own group",
       [](simhost::Scene &s) {
         // Elsewhere the outermost group is left out of the path, as in {"Cube", "Position.X"}.
         // Here it is the channel's own group, so "Scene" is kept, but resolving starts at the
         // top-level groups inside it and finds no "Scene" there.
         return s.addChannel(s.outermostGroup(), "Loose", CHANNEL_TYPE_NUMBER);
       },
       {"Scene", "Loose"},
       nullptr},
      {"the outermost group's name also on a top-level group",
       [](simhost::Scene &s) {
         s.addChannel(s.addGroup(nullptr, "Scene"), "Loose", CHANNEL_TYPE_NUMBER);
         return s.addChannel(s.outermostGroup(), "Loose", CHANNEL_TYPE_NUMBER);
       },
       {"Scene", "Loose"},
       "Scene/Loose"},
      {"no group at all",
       [](simhost::Scene &s) { return s.addChannel(nullptr, "Orphan", CHANNEL_TYPE_NUMBER); },
       {"Orphan"},
       nullptr},
      {"the second of two same-named siblings",
       [](simhost::Scene &s) {
         // The first Twin stays empty. Resolving goes into the first group that matches by name
         // and does not go back to try the second, so "c" is not found.
         s.addGroup(nullptr, "Twin");
         return s.addChannel(s.addGroup(nullptr, "Twin"), "c", CHANNEL_TYPE_NUMBER);
       },
       {"Twin", "c"},
       nullptr},
      {"the first same-named sibling holds a channel of that name too",
       [](simhost::Scene &s) {
         s.addChannel(s.addGroup(nullptr, "Twin"), "c", CHANNEL_TYPE_NUMBER);
         return s.addChannel(s.addGroup(nullptr, "Twin"), "c", CHANNEL_TYPE_NUMBER);
       },
       {"Twin", "c"},
       "Twin/c"},
      {"24 names: all kept", [](simhost::Scene &s) { return deepChannel(s, 23); },
       [] {
         // 23 groups and the channel make exactly 24 names, the most a path holds, so the path
         // still leads back. With 30 groups the names stop at g24, which then stands last, where
         // the channel's name belongs, and nothing is found.
         Names n = numbered("g", 1, 23);
         n.push_back("c");
         return n;
       }(),
       ""},
      {"more than 24 names: the outermost 24 kept, the channel's name lost",
       [](simhost::Scene &s) { return deepChannel(s, 30); }, numbered("g", 1, 24), nullptr},
  };
  for (const TreeCase &c : cases) {
    SCOPED_TRACE(c.title);
    // Cases reuse names such as "Twin" and "Scene", so a tree left from an earlier case could
    // change which group is found first.
    host.resetScene();
    ChannelId captured = c.build(scene());
    OwnedPath path;
    path.count = sliders::capturePath(captured, path.names);
    EXPECT_EQ(path.texts(), c.names);
    EXPECT_FALSE(path.names[path.count]);
    ChannelId expected = !c.resolvesTo ? nullptr : *c.resolvesTo ? channel(c.resolvesTo) : captured;
    EXPECT_EQ(sliders::resolvePath(path.names, path.count), expected);
  }
}

// A group level that is not found can be skipped: in {"X", "Y", "A", "c"} X and Y are passed over
// at the top level and A still matches. The last group level has no such leeway, so {"A", "X",
// "c"} finds nothing although A itself has a "c".
TEST_F(PathTest, ResolvesHandWrittenPathsLevelByLevel) {
  scene().addChannel(scene().addGroup(nullptr, nullptr), "c",
                     CHANNEL_TYPE_NUMBER);  // nameless: never matches
  GroupId a = scene().addGroup(nullptr, "A");
  scene().addChannel(a, nullptr, CHANNEL_TYPE_NUMBER);
  ChannelId ac = scene().addChannel(a, "c", CHANNEL_TYPE_NUMBER);
  ChannelId ad = scene().addChannel(scene().addGroup(a, "Inner"), "d", CHANNEL_TYPE_NUMBER);
  // B has a "c" like A, so picking the wrong group shows up as a different channel and not just as
  // a miss.
  ChannelId bc = scene().addChannel(scene().addGroup(nullptr, "B"), "c", CHANNEL_TYPE_NUMBER);

  const struct {
    Names names;
    ChannelId expected;
  } cases[] = {
      {{}, nullptr},
      {{"A"}, nullptr},
      {{"A", "c"}, ac},
      {{"A", "Inner", "d"}, ad},
      {{"X", "B", "c"}, bc},  // an unmatched first level is passed over
      {{"X", "Y", "A", "c"}, ac},
      {{"A", "X", "c"}, nullptr},  // the last group level must match
      {{"A", "Inner", "X", "d"}, nullptr},
      {{"X", "Inner", "d"}, nullptr},  // Inner is no top-level group
      {{"a", "c"}, nullptr},           // exact case
      {{"A ", "c"}, nullptr},          // no trailing blank
      {{"A", "c "}, nullptr},
      {{"A", "C"}, nullptr},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(resolve(c.names), c.expected) << testing::PrintToString(c.names);
  }
}

// capturePath copies the names from the outermost inwards with one allocation each, so the number
// of the failing allocation is also the position of the lost name. The remaining names close up:
// with 2 failing, Head and Rotation.P sit in slots 0 and 1.
TEST_F(PathTest, NameThatCannotBeCopiedIsLeftOut) {
  scene().addBone(scene().addObject("Head"), "Jaw");
  ChannelId channel = scene().findChannel("Head/Jaw/Rotation.P");
  const struct {
    int failingAllocation;
    Names names;
  } cases[] = {
      {1, {"Jaw", "Rotation.P"}},
      {2, {"Head", "Rotation.P"}},
      {3, {"Head", "Jaw"}},
  };
  for (const auto &c : cases) {
    sliders::failAllocationAt(c.failingAllocation);
    OwnedPath path;
    path.count = sliders::capturePath(channel, path.names);
    EXPECT_EQ(path.texts(), c.names) << c.failingAllocation;
    EXPECT_FALSE(path.names[path.count]);
  }

  // The limit counts names that were stored, not levels that were visited: g1 is lost and g2 to
  // g25 fill the 24 slots.
  sliders::failAllocationAt(1);  // a long chain: the next name takes the lost one's slot
  OwnedPath path;
  path.count = sliders::capturePath(deepChannel(scene(), 30), path.names);
  EXPECT_EQ(path.texts(), numbered("g", 2, 25));
}

TEST_F(PathTest, SameChannelComparesNamesAlongTheChains) {
  scene().addObject("Cube");
  scene().addObject("Cube");
  scene().addObject("Box");
  GroupId nameless = scene().addGroup(nullptr, nullptr);
  ChannelId first = scene().addChannel(nameless, "c", CHANNEL_TYPE_NUMBER);
  // Two separate channels with one name in one group count as the same. The shared group settles
  // the comparison, so it needs no name.
  ChannelId second = scene().addChannel(nameless, "c", CHANNEL_TYPE_NUMBER);
  // This chain runs through a top-level "Scene" and then the outermost group, also called "Scene",
  // while the next channel has only the outermost one. The names agree as far as the shorter chain
  // goes, so only the length tells them apart.
  ChannelId underTopLevelScene =
      scene().addChannel(scene().addGroup(nullptr, "Scene"), "c", CHANNEL_TYPE_NUMBER);
  ChannelId underOutermost = scene().addChannel(scene().outermostGroup(), "c", CHANNEL_TYPE_NUMBER);
  ChannelId orphan = scene().addChannel(nullptr, "c", CHANNEL_TYPE_NUMBER);
  ChannelId otherOrphan = scene().addChannel(nullptr, "c", CHANNEL_TYPE_NUMBER);
  // A path would stop at the first Cube, so the second is reached by stepping on from it among the
  // top-level groups.
  GroupId secondCube = scene().nextGroup(nullptr, scene().findGroup("Cube"));
  ChannelId secondCubeX = scene().nextChannel(secondCube, nullptr);
  ASSERT_STREQ(scene().channelName(secondCubeX), "Position.X");
  ChannelId cubeX = channel("Cube/Position.X");

  const struct {
    const char *title;
    ChannelId a, b;
    bool same;
  } cases[] = {
      {"one channel", cubeX, cubeX, true},
      {"one of them none", cubeX, nullptr, false},
      {"equal names in equal chains of other items", cubeX, secondCubeX, true},
      {"other group names", cubeX, channel("Box/Position.X"), false},
      {"other channel names", cubeX, channel("Cube/Position.Y"), false},
      {"one group, even a nameless one", first, second, true},
      {"equal names, one chain longer", underTopLevelScene, underOutermost, false},
      {"no group against a group", orphan, underOutermost, false},
      {"both without group", orphan, otherOrphan, true},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(sliders::sameChannel(c.a, c.b), c.same) << c.title;
    EXPECT_EQ(sliders::sameChannel(c.b, c.a), c.same) << c.title << ", swapped";
  }
}

// Item information whose answers a test can bend: groups that items
// report and parents of items, over the host's own record.
const ItemInfo *hostItems;
std::map<ItemId, GroupId> reportedGroups;
std::map<ItemId, ItemId> reportedParents;

// ItemInfo holds plain function pointers, which cannot carry test state, so the answers sit in
// maps at namespace scope. Items without an entry get the host's answer.
GroupId bentChanGroup(ItemId item) {
  auto found = reportedGroups.find(item);
  return found != reportedGroups.end() ? found->second : hostItems->chanGroup(item);
}

// An entry that holds null counts as an answer: reportedParents[jaw] = nullptr makes the bone
// parentless instead of passing the question on to the host.
ItemId bentParent(ItemId item) {
  auto found = reportedParents.find(item);
  return found != reportedParents.end() ? found->second : hostItems->parent(item);
}

class ItemLookupTest : public PathTest {
 protected:
  void registerServices() override {
    // Fetched before the bent record is registered for the same service. Fetched afterwards, it
    // could be the bent record itself, and bentChanGroup would end up calling itself.
    hostItems = static_cast<const ItemInfo *>(host.service(SERVICE_ITEMS));
    bentItems = *hostItems;
    bentItems.chanGroup = bentChanGroup;
    bentItems.parent = bentParent;
    host.registerService(SERVICE_ITEMS, &bentItems);
    // The maps outlive a single test, so entries of an earlier one have to go before they can bend
    // this one's answers.
    reportedGroups.clear();
    reportedParents.clear();
  }
  ItemInfo bentItems{};
};

// The name is found by climbing the parents up to an item that is not a bone: with tip under jaw
// under head, the answer for tip is "Head". If the climb ends at no item, there is no name.
TEST_F(ItemLookupTest, OwnerNameOfABoneIsItsObjects) {
  ItemId head = scene().addObject("Head");
  ItemId jaw = scene().addBone(head, "Jaw");
  ItemId tip = scene().addBone(head, "Tip");
  EXPECT_STREQ(sliders::itemOwnerName(head), "Head");
  EXPECT_STREQ(sliders::itemOwnerName(scene().addLight("Lamp")), "Lamp");
  EXPECT_STREQ(sliders::itemOwnerName(scene().addCamera("Eye")), "Eye");
  EXPECT_STREQ(sliders::itemOwnerName(jaw), "Head");
  EXPECT_FALSE(sliders::itemOwnerName(nullptr));

  reportedParents[tip] = jaw;  // a bone under a bone under the object
  EXPECT_STREQ(sliders::itemOwnerName(tip), "Head");
  reportedParents[jaw] = nullptr;  // bones all the way up to none
  EXPECT_FALSE(sliders::itemOwnerName(tip));
  EXPECT_FALSE(sliders::itemOwnerName(jaw));
}

TEST_F(ItemLookupTest, GroupOwnerIsSearchedInHostOrder) {
  ItemId a = scene().addObject("A");
  ItemId a1 = scene().addBone(a, "a1");
  ItemId a2 = scene().addBone(a, "a2");
  ItemId b = scene().addObject("B");
  ItemId b1 = scene().addBone(b, "b1");
  ItemId lamp = scene().addLight("Lamp");
  ItemId eye = scene().addCamera("Eye");
  // No item has this group as its own, so only the items entered in reportedGroups answer with it.
  GroupId probe = scene().addGroup(nullptr, "Probe");

  // The first item that reports the group wins. With {b, a2}, neither A nor its bone a1 reports
  // it, a2 does, and the search ends before it gets to B.
  const struct {
    std::vector<ItemId> reporting;
    ItemId expected;
  } cases[] = {
      {{}, nullptr},       {{a, a1}, a},   // the object before its bones
      {{a1, a2}, a1},      {{b, a2}, a2},  // an object's bones before the next object
      {{b1, lamp}, b1},                    // objects and bones before lights
      {{eye, lamp}, lamp},                 // lights before cameras
      {{eye}, eye},
  };
  for (const auto &c : cases) {
    reportedGroups.clear();
    for (ItemId item : c.reporting) reportedGroups[item] = probe;
    EXPECT_EQ(sliders::findGroupItem(probe), c.expected) << c.reporting.size();
  }
}

// The search starts at the channel's own group and goes outwards until a group belongs to an item:
// Smile goes from Mouth to MorphGroup to Cube's group. A bone's group is met before its object's,
// so the channel under Extra gives the jaw and not Head.
TEST_F(ItemLookupTest, ChannelOwnerIsTheNearestItemAbove) {
  ItemId cube = scene().addObject("Cube");
  ItemId head = scene().addObject("Head");
  ItemId jaw = scene().addBone(head, "Jaw");
  GroupId morphs = scene().addGroup(scene().findGroup("Cube"), "MorphGroup");
  ChannelId smile =
      scene().addChannel(scene().addGroup(morphs, "Mouth"), "Smile", CHANNEL_TYPE_PERCENT);
  ChannelId jawExtra = scene().addChannel(scene().addGroup(scene().findGroup("Head/Jaw"), "Extra"),
                                          "e", CHANNEL_TYPE_NUMBER);
  ChannelId loose =
      scene().addChannel(scene().addGroup(nullptr, "Loose"), "l", CHANNEL_TYPE_NUMBER);
  ChannelId outer = scene().addChannel(scene().outermostGroup(), "o", CHANNEL_TYPE_NUMBER);
  ChannelId orphan = scene().addChannel(nullptr, "x", CHANNEL_TYPE_NUMBER);

  EXPECT_EQ(sliders::findChannelItem(channel("Cube/Position.X")), cube);
  EXPECT_EQ(sliders::findChannelItem(channel("Head/Jaw/Rotation.B")), jaw);
  EXPECT_EQ(sliders::findChannelItem(smile), cube);
  EXPECT_EQ(sliders::findChannelItem(jawExtra), jaw);
  EXPECT_FALSE(sliders::findChannelItem(loose));
  EXPECT_FALSE(sliders::findChannelItem(outer));
  EXPECT_FALSE(sliders::findChannelItem(orphan));
  EXPECT_FALSE(sliders::findChannelItem(nullptr));

  // The outermost group is tried only when it is the channel's own group.
  reportedGroups[head] = scene().outermostGroup();
  // Loose lies inside the outermost group, so a walk that went all the way up would now give head.
  EXPECT_FALSE(sliders::findChannelItem(loose));
  EXPECT_EQ(sliders::findChannelItem(outer), head);
}

// Items of one name file their channels under equal paths; under an item's
// own group the path names that item's channel, for every kind of item.
TEST_F(PathTest, PathUnderAnItemNamesThatItemsOwnChannel) {
  // The first Twin, its Jaw and the first Lamp are there to be passed by: from the names alone,
  // the lookup would end at them.
  scene().addObject("Twin");
  ItemId twin = scene().addObject("Twin");
  scene().addBone(scene().objects()[0], "Jaw");
  ItemId jaw = scene().addBone(twin, "Jaw");
  scene().addLight("Lamp");
  ItemId lamp = scene().addLight("Lamp");
  ChannelId smile = scene().addChannel(scene().addGroup(scene().itemGroup(twin), "MorphGroup"),
                                       "Smile", CHANNEL_TYPE_PERCENT);
  // Looks the channel up through the item's own group and not by path, so the expected value does
  // not depend on the lookup under test.
  auto own = [&](ItemId item, const std::string &name) -> ChannelId {
    const GroupId group = scene().itemGroup(item);
    for (ChannelId c = scene().nextChannel(group, nullptr); c; c = scene().nextChannel(group, c))
      if (name == scene().channelName(c)) return c;
    return nullptr;
  };
  // The leading names have to match the item's own names, and the rest is searched from its group.
  // For jaw, {"Twin", "Jaw"} is used up by the object and the bone, so no name is left for a
  // channel.
  const struct {
    const char *title;
    ItemId item;
    Names names;
    ChannelId expected;
  } cases[] = {
      {"the second object", twin, {"Twin", "Position.X"}, own(twin, "Position.X")},
      {"a group below the item", twin, {"Twin", "MorphGroup", "Smile"}, smile},
      {"the second object's bone", jaw, {"Twin", "Jaw", "Rotation.P"}, own(jaw, "Rotation.P")},
      {"the second light", lamp, {"Lamp", "Position.Y"}, own(lamp, "Position.Y")},
      {"the item's name differs", twin, {"Other", "Position.X"}, nullptr},
      {"the bone's name differs", jaw, {"Twin", "Skull", "Rotation.P"}, nullptr},
      {"no such channel", twin, {"Twin", "Nothing"}, nullptr},
      {"only the item's names", jaw, {"Twin", "Jaw"}, nullptr},
      {"no names", twin, {}, nullptr},
      {"no item", nullptr, {"Twin", "Position.X"}, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.title);
    std::vector<char *> slots;
    for (const std::string &name : c.names) slots.push_back(const_cast<char *>(name.c_str()));
    slots.push_back(nullptr);
    const int count = static_cast<int>(c.names.size());
    EXPECT_EQ(sliders::resolvePathUnderItem(c.item, slots.data(), count), c.expected);
  }
}

}  // namespace

