/*
 * Exercises a Scene through its handles: walks over groups, channels and items, lookup by path,
 * the key journal, the structure revision, channel events and item deletion. SceneTest builds the
 * same small scene before each test; SceneEvents also subscribes a recording callback to four
 * channels, so a test changes the scene and compares the global event list with the expected one.
 * Item identifiers are computed from type and position and get reused after a deletion, while the
 * deleted channels and groups checked here resolve to nothing. After deleteItem, an old item
 * variable is therefore just a number that may name another item.
 */
#include "simhost/scene/scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace simhost {
namespace {

// Turns a handle into its number, so that the layout of item identifiers can be compared with
// literals.
uintptr_t bits(const void *handle) { return reinterpret_cast<uintptr_t>(handle); }

// A head with a jaw bone, a body, a light and a camera, plus a morph group
// with a nameless channel under the head.
class SceneTest : public testing::Test {
 protected:
  // The order of creation matters: the tests expect groups in this order, and an identifier counts
  // within its type, so Jaw is the first bone and Spine the second although they belong to
  // different objects.
  void SetUp() override {
    head = scene.addObject("Head");
    jaw = scene.addBone(head, "Jaw");
    body = scene.addObject("Body");
    spine = scene.addBone(body, "Spine");
    sun = scene.addLight("Sun");
    cam = scene.addCamera("Cam");
    morphs = scene.addGroup(scene.itemGroup(head), "MorphGroup");
    smile = scene.addChannel(morphs, "Smile", CHANNEL_TYPE_PERCENT);
    // The final false makes a channel without an envelope, so channelEnvelope() gives none for it
    // just as channelName() does.
    nameless = scene.addChannel(morphs, nullptr, CHANNEL_TYPE_NUMBER, false);
  }

  // Walks the direct children of a group, starting from a null previous group and passing each
  // result back in. The names go into std::string, which must not be built from null, so use it
  // only where no child group is nameless.
  std::vector<std::string> groupNames(GroupId parent) const {
    std::vector<std::string> names;
    for (GroupId g = scene.nextGroup(parent, nullptr); g; g = scene.nextGroup(parent, g))
      names.push_back(scene.groupName(g));
    return names;
  }

  Scene scene;
  ItemId head, jaw, body, spine, sun, cam;
  GroupId morphs;
  ChannelId smile, nameless;
};

TEST_F(SceneTest, TopLevelGroupsAreTheItemsAndEndWithNone) {
  EXPECT_EQ(groupNames(nullptr), (std::vector<std::string>{"Head", "Body", "Sun", "Cam"}));
  // A null parent and the outermost group are two ways to ask for the same top level.
  EXPECT_EQ(groupNames(scene.outermostGroup()), groupNames(nullptr));
  EXPECT_EQ(groupNames(scene.itemGroup(head)), (std::vector<std::string>{"Jaw", "MorphGroup"}));
  EXPECT_EQ(groupNames(morphs), std::vector<std::string>{});
  EXPECT_EQ(scene.groupParent(scene.itemGroup(jaw)), scene.itemGroup(head));
  EXPECT_EQ(scene.groupParent(scene.itemGroup(head)), scene.outermostGroup());
  EXPECT_EQ(scene.groupParent(scene.outermostGroup()), nullptr);
  EXPECT_EQ(scene.nextGroup(scene.itemGroup(head), scene.itemGroup(body)), nullptr)
      << "a previous group from another parent ends the walk";
}

TEST_F(SceneTest, ItemsGetTheNineMotionChannelsWithUnitScale) {
  const GroupId group = scene.itemGroup(spine);
  std::vector<std::string> names;
  std::vector<int> types;
  // Names and types are collected in a single walk, so entry i of both lists belongs to the same
  // channel.
  for (ChannelId c = scene.nextChannel(group, nullptr); c; c = scene.nextChannel(group, c)) {
    names.push_back(scene.channelName(c));
    types.push_back(scene.channelType(c));
    EXPECT_EQ(scene.channelParent(c), group);
  }
  EXPECT_EQ(names, std::vector<std::string>(MOTION_CHANNELS, MOTION_CHANNELS + 9));
  EXPECT_EQ(types, (std::vector<int>{1, 1, 1, 5, 5, 5, 0, 0, 0}));

  const Envelope *scaleX =
      scene.envelope(scene.channelEnvelope(scene.findChannel("Body/Spine/Scale.X")));
  const Envelope *posX =
      scene.envelope(scene.channelEnvelope(scene.findChannel("Body/Spine/Position.X")));
  // Stops the test here if either lookup failed, because the next lines dereference both
  // envelopes.
  ASSERT_TRUE(scaleX && posX);
  // Scale starts at 1 at any time asked for here, whereas a new position channel has an envelope
  // with no keys at all.
  EXPECT_EQ(scaleX->evaluate(3), 1);
  EXPECT_TRUE(posX->keys().empty());
}

TEST_F(SceneTest, ItemsEnumerateByTypeAndBonesUnderTheirObject) {
  // nextItem() is given only the item, so the scene must work out the type and the parent to stay
  // within from that item itself.
  auto list = [&](int type, ItemId parent) {
    std::vector<ItemId> items;
    for (ItemId i = scene.firstItem(type, parent); i; i = scene.nextItem(i)) items.push_back(i);
    return items;
  };
  EXPECT_EQ(list(ITEM_OBJECT, nullptr), (std::vector<ItemId>{head, body}));
  EXPECT_EQ(list(ITEM_LIGHT, nullptr), std::vector<ItemId>{sun});
  EXPECT_EQ(list(ITEM_CAMERA, nullptr), std::vector<ItemId>{cam});
  EXPECT_EQ(list(ITEM_BONE, head), std::vector<ItemId>{jaw});
  EXPECT_EQ(list(ITEM_BONE, body), std::vector<ItemId>{spine});
  // Bones are listed only under their own object; asking for them without a parent gives an empty
  // walk, as does a type that no item has.
  EXPECT_EQ(list(ITEM_BONE, nullptr), std::vector<ItemId>{});
  EXPECT_EQ(list(7, nullptr), std::vector<ItemId>{});

  EXPECT_EQ(scene.itemParent(jaw), head);
  EXPECT_EQ(scene.itemParent(head), nullptr);
  EXPECT_EQ(scene.itemType(spine), ITEM_BONE);
  EXPECT_EQ(scene.itemType(nullptr), -1);
  EXPECT_STREQ(scene.itemName(sun), "Sun");
  EXPECT_EQ(scene.itemName(nullptr), nullptr);
  EXPECT_EQ(scene.findItem("Spine"), spine);
}

// The top byte holds the type and the rest a one-based index within that type. Spine is the second
// bone of the scene, so its index 1 becomes 0x04000002, even though it is the first bone of Body.
TEST_F(SceneTest, ItemIdentifiersComeFromTypeAndIndex) {
  EXPECT_EQ(bits(head), 0x01000001u);
  EXPECT_EQ(bits(body), 0x01000002u);
  EXPECT_EQ(bits(sun), 0x02000001u);
  EXPECT_EQ(bits(cam), 0x03000001u);
  EXPECT_EQ(bits(jaw), 0x04000001u);
  EXPECT_EQ(bits(spine), 0x04000002u);

  Scene reloaded;  // the same items made in another order of types
  reloaded.addLight("Sun");
  const ItemId h = reloaded.addObject("Head");
  reloaded.addObject("Body");
  reloaded.addBone(h, "Jaw");
  // The light was made first this time but is still 0x02000001, because each type counts on its
  // own. Handles are plain numbers, so they compare equal across two scenes.
  EXPECT_EQ(reloaded.findItem("Sun"), sun);
  EXPECT_EQ(reloaded.findItem("Body"), body);
  EXPECT_EQ(reloaded.findItem("Jaw"), jaw);
  // This would be the ninth object. A well-formed identifier past the end gives null instead of an
  // item.
  EXPECT_EQ(scene.item(reinterpret_cast<ItemId>(uintptr_t{0x01000009})), nullptr);
}

// Every way keys change tells the journal first, once a round, with the
// keys as they were; an envelope that only evaluates, or a copy that
// changes, tells it nothing.
TEST_F(SceneTest, TheJournalKeepsEachChangedEnvelopesKeysFromBeforeItsFirstChange) {
  Envelope &curve = *scene.envelope(scene.channelEnvelope(smile));
  Envelope &other = *scene.envelope(scene.channelEnvelope(scene.findChannel("Body/Position.X")));
  // Set before recording starts, so the first case has an earlier key to report and this change
  // itself stays out of the journal.
  curve.set(0, 0.25);
  const std::vector<Key> first = curve.keys();
  scene.journal().setRecording(true);
  Key atTwo;
  atTwo.time = 2;
  atTwo.value = 1;
  struct Case {
    const char *what;
    std::function<void()> change;
  };
  // The cases run on one curve, each starting from the keys the one before left. After the first
  // there are keys at 0 and 1, and the insert adds one at 2, so the calls by index that follow
  // have keys to work on. Keep this in mind when reordering them.
  const Case cases[] = {
      {"set", [&] { curve.set(1, 0.5); }},
      {"set at a key", [&] { curve.set(0, 0.75); }},
      {"insert", [&] { curve.insert(atTwo); }},
      {"set value", [&] { curve.setValue(0, 0.1); }},
      {"move", [&] { curve.moveKey(0, 3); }},
      {"remove", [&] { curve.remove(0); }},
      {"clear", [&] { curve.clear(); }},
      {"assign", [&] { curve.assign({atTwo}); }},
      {"copy assigned", [&] { curve = Envelope(other); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Key> before = curve.keys();
    c.change();
    c.change();  // a second change in the round keeps the first's keys
    other.evaluate(1);
    // take() hands over the round's entries and starts a new round; without that the next case
    // would find its envelope already noted and the old keys still there.
    std::vector<KeyJournal::Before> told = scene.journal().take();
    ASSERT_EQ(told.size(), 1u);
    // The entry still names the smile envelope even after another envelope was assigned to it:
    // assignment replaces the keys, not the identity the journal knows it by.
    EXPECT_EQ(told[0].envelope, scene.channelEnvelope(smile));
    ASSERT_EQ(told[0].keys.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(told[0].keys[i].time, before[i].time);
      EXPECT_EQ(told[0].keys[i].value, before[i].value);
    }
  }
  Envelope copy(curve);
  copy.set(9, 9);
  EXPECT_TRUE(scene.journal().take().empty());
  // With recording off, even a change to the scene's own envelope leaves the journal empty.
  scene.journal().setRecording(false);
  curve.assign(first);
  EXPECT_TRUE(scene.journal().take().empty());
}

TEST_F(SceneTest, TheStructureRevisionCountsChangesOfItemsGroupsAndChannelsNotKeys) {
  const std::function<void()> changes[] = {
      [&] { scene.addObject("Tail"); },
      [&] { scene.addGroup(morphs, "More"); },
      [&] { scene.addChannel(morphs, "Frown", CHANNEL_TYPE_PERCENT); },
      [&] { scene.renameChannel(smile, "Grin"); },
      [&] { scene.renameGroup(morphs, "Morphs"); },
      [&] { scene.renameItem(body, "Torso"); },
      [&] { scene.deleteChannel(nameless); },
      [&] { scene.deleteItem(cam); },
  };
  for (const std::function<void()> &change : changes) {
    const std::uint64_t before = scene.structureRevision();
    change();
    // Only growth is required, not a step of exactly one, so a change may raise the revision more
    // than once.
    EXPECT_GT(scene.structureRevision(), before);
  }
  const std::uint64_t before = scene.structureRevision();
  // Editing a key leaves the revision alone; the journal is what reports key changes.
  scene.envelope(scene.channelEnvelope(smile))->set(1, 1);
  EXPECT_EQ(scene.structureRevision(), before);
}

TEST_F(SceneTest, PathsFindChannelsAndMissingNamesAreNone) {
  const ChannelId jawPitch = scene.findChannel("Head/Jaw/Rotation.P");
  ASSERT_NE(jawPitch, nullptr);
  EXPECT_EQ(scene.channelParent(jawPitch), scene.itemGroup(jaw));
  EXPECT_EQ(scene.channelPath(jawPitch), "Head/Jaw/Rotation.P");
  EXPECT_EQ(scene.findChannel("Head/MorphGroup/Smile"), smile);
  // A path must name each group on the way. An unknown group gives none, and so does leaving out
  // MorphGroup in the next line: the lookup does not search deeper for a match.
  EXPECT_EQ(scene.findChannel("Head/Nose/Smile"), nullptr);
  EXPECT_EQ(scene.findChannel("Head/Smile"), nullptr);
  EXPECT_EQ(scene.findGroup("Head/MorphGroup"), morphs);

  EXPECT_EQ(scene.channelName(nameless), nullptr);
  EXPECT_EQ(scene.channelEnvelope(nameless), nullptr);
  const GroupId anonymous = scene.addGroup(morphs, nullptr);
  EXPECT_EQ(scene.groupName(anonymous), nullptr);
  EXPECT_EQ(scene.groupName(nullptr), nullptr);
}

// Records every channel event with the subscriber's data.
struct Event {
  void *data;
  ChannelId channel;
  int code;
  // Compares data, channel and code together, so comparing two event lists also checks who was
  // told and in which order.
  bool operator==(const Event &) const = default;
};
// Global because the callback is a plain function that can carry no state of its own; SceneEvents
// empties it before each test.
std::vector<Event> events;

int record(void *data, ChannelId channel, int code) {
  events.push_back({data, channel, code});
  return 0;
}

// Subscribes one channel of the jaw, one of the head, one of the body and the smile, all with the
// address of a as data. Each event can thus be traced to a branch of the scene.
class SceneEvents : public SceneTest {
 protected:
  void SetUp() override {
    // The base scene has to exist first, since the paths below are looked up in it.
    SceneTest::SetUp();
    events.clear();
    jawPitch = scene.findChannel("Head/Jaw/Rotation.P");
    headX = scene.findChannel("Head/Position.X");
    bodyX = scene.findChannel("Body/Position.X");
    for (ChannelId c : {jawPitch, headX, bodyX, smile}) scene.setChannelEvent(c, record, &a);
  }
  // Only the addresses of these two are used, to tell one subscriber from another; their values
  // play no part.
  int a = 0, b = 0;
  ChannelId jawPitch, headX, bodyX;
};

TEST_F(SceneEvents, RenamingAChannelTellsItsSubscribers) {
  scene.setChannelEvent(smile, record, &b);
  scene.renameChannel(smile, "Grin");
  // A rename arrives with code 9, and subscribers of one channel are called in the order in which
  // they subscribed.
  EXPECT_EQ(events, (std::vector<Event>{{&a, smile, 9}, {&b, smile, 9}}));
  EXPECT_STREQ(scene.channelName(smile), "Grin");
}

TEST_F(SceneEvents, RenamingAGroupTellsEveryChannelBelowIt) {
  scene.renameGroup(scene.itemGroup(jaw), "Mandible");
  EXPECT_EQ(events, (std::vector<Event>{{&a, jawPitch, 9}}));

  events.clear();
  scene.renameGroup(scene.itemGroup(head), "Skull");
  // A group's own channels come first, then its child groups in order: headX, then the jaw's
  // channel, then the one in MorphGroup. The body's channel is not below the head and hears
  // nothing.
  EXPECT_EQ(events, (std::vector<Event>{{&a, headX, 9}, {&a, jawPitch, 9}, {&a, smile, 9}}));
  EXPECT_EQ(scene.findChannel("Skull/Mandible/Rotation.P"), jawPitch);
}

TEST_F(SceneEvents, RenamingAnItemRenamesItsGroup) {
  scene.renameItem(head, "Skull");
  EXPECT_STREQ(scene.itemName(head), "Skull");
  EXPECT_STREQ(scene.groupName(scene.itemGroup(head)), "Skull");
  // The three subscribed channels below the head, as when its group is renamed directly.
  EXPECT_EQ(events.size(), 3u);
  EXPECT_EQ(scene.findItem("Skull"), head);
}

TEST_F(SceneEvents, DeletingAChannelSendsDestroyAndLeavesADeadHandle) {
  scene.deleteChannel(smile);
  // Deletion arrives with code 0. Afterwards the handle may still be passed in, and lookups on it
  // give null.
  EXPECT_EQ(events, (std::vector<Event>{{&a, smile, 0}}));
  EXPECT_EQ(scene.channel(smile), nullptr);
  EXPECT_EQ(scene.channelName(smile), nullptr);
  EXPECT_EQ(scene.channelParent(smile), nullptr);
  EXPECT_EQ(scene.channelEnvelope(smile), nullptr);
  // Subscribing to a dead channel returns 0, where a successful call returns 1.
  EXPECT_EQ(scene.setChannelEvent(smile, record, &b), 0);
  EXPECT_EQ(scene.nextChannel(morphs, nullptr), nameless);
  EXPECT_EQ(scene.nextChannel(morphs, nameless), nullptr);

  events.clear();
  scene.renameGroup(morphs, "Morphs");
  // Deleting the channel a second time does nothing and sends no second event.
  scene.deleteChannel(smile);
  EXPECT_TRUE(events.empty());
}

TEST_F(SceneEvents, DeletingFromTheMiddleKeepsEnumerationInOrder) {
  const GroupId group = scene.itemGroup(body);
  scene.deleteChannel(scene.findChannel("Body/Rotation.H"));
  std::vector<std::string> names;
  for (ChannelId c = scene.nextChannel(group, nullptr); c; c = scene.nextChannel(group, c))
    names.push_back(scene.channelName(c));
  EXPECT_EQ(names, (std::vector<std::string>{"Position.X", "Position.Y", "Position.Z", "Rotation.P",
                                             "Rotation.B", "Scale.X", "Scale.Y", "Scale.Z"}));
}

TEST_F(SceneEvents, UnsubscribingEndsDeliveryAndDoubleSubscriptionsCountOnce) {
  // SetUp already subscribed the same function with the same data, so the count stays at 1. A null
  // function with that data then removes the one subscription.
  scene.setChannelEvent(bodyX, record, &a);
  EXPECT_EQ(scene.subscriberCount(bodyX), 1u);
  EXPECT_EQ(scene.setChannelEvent(bodyX, nullptr, &a), 1);
  EXPECT_EQ(scene.subscriberCount(bodyX), 0u);
  scene.renameChannel(bodyX, "X");
  EXPECT_TRUE(events.empty());
}

// ---- Deleting items ------------------------------------------------------------------

using Pairs = std::vector<std::pair<ItemId, ItemId>>;

TEST_F(SceneEvents, DeletingAnObjectTakesItsBonesChannelsAndGroups) {
  // Fetched before the deletion: afterwards the number in head names Body, and itemGroup(head)
  // would give Body's group.
  const GroupId headGroup = scene.itemGroup(head), jawGroup = scene.itemGroup(jaw);
  const Pairs pairs = scene.deleteItem(head);

  // Every subscribed channel below the head heard of it, the jaw's too.
  EXPECT_EQ(events, (std::vector<Event>{{&a, headX, 0}, {&a, jawPitch, 0}, {&a, smile, 0}}));
  for (ChannelId gone : {headX, jawPitch, smile, nameless}) EXPECT_EQ(scene.channel(gone), nullptr);
  for (GroupId gone : {headGroup, jawGroup, morphs}) EXPECT_EQ(scene.group(gone), nullptr);
  EXPECT_EQ(groupNames(nullptr), (std::vector<std::string>{"Body", "Sun", "Cam"}));
  EXPECT_EQ(scene.nextGroup(headGroup, nullptr), nullptr);
  EXPECT_EQ(scene.findChannel("Head/Position.X"), nullptr);

  // The body and its spine move up to index 0 and take the freed identifiers;
  // the deleted ones come first, mapped to none.
  EXPECT_EQ(pairs, (Pairs{{head, nullptr}, {jaw, nullptr}, {body, head}, {spine, jaw}}));
  // From here on head and jaw are read as reused numbers: head is now Body and jaw is Spine, while
  // the old numbers of body and spine name nothing.
  EXPECT_STREQ(scene.itemName(head), "Body");
  EXPECT_STREQ(scene.itemName(jaw), "Spine");
  EXPECT_EQ(scene.item(body), nullptr);
  EXPECT_EQ(scene.item(spine), nullptr);
  EXPECT_EQ(scene.itemParent(jaw), head);
  EXPECT_EQ(scene.bones(head), std::vector<ItemId>{jaw});
  EXPECT_EQ(scene.firstItem(ITEM_OBJECT, nullptr), head);
  EXPECT_EQ(scene.nextItem(head), nullptr);
  // Renumbering touches items only; the channel keeps the handle it had before.
  EXPECT_EQ(scene.findChannel("Body/Position.X"), bodyX);
  EXPECT_EQ(scene.findItem("Spine"), jaw);
  EXPECT_EQ(scene.firstItem(ITEM_LIGHT, nullptr), sun);
}

TEST_F(SceneEvents, DeletingABoneRenumbersOnlyTheLaterBones) {
  const ItemId knee = scene.addBone(body, "Knee");
  // Knee is the third bone, so removing the first shifts Spine from 0x04000002 to 0x04000001 and
  // Knee from 0x04000003 to 0x04000002. Objects keep their numbers, since each type is numbered
  // separately.
  EXPECT_EQ(scene.deleteItem(jaw), (Pairs{{jaw, nullptr}, {spine, jaw}, {knee, spine}}));
  EXPECT_EQ(events, (std::vector<Event>{{&a, jawPitch, 0}}));
  EXPECT_EQ(groupNames(scene.itemGroup(head)), std::vector<std::string>{"MorphGroup"});
  EXPECT_EQ(scene.bones(head), std::vector<ItemId>{});
  EXPECT_EQ(scene.bones(body), (std::vector<ItemId>{jaw, spine}));
  EXPECT_STREQ(scene.itemName(spine), "Knee");
  EXPECT_EQ(scene.nextItem(jaw), spine);
  EXPECT_EQ(scene.findChannel("Head/MorphGroup/Smile"), smile);
}

TEST_F(SceneEvents, DeletingTheLastOfItsTypeRenumbersNothing) {
  EXPECT_EQ(scene.deleteItem(sun), (Pairs{{sun, nullptr}}));
  EXPECT_EQ(scene.firstItem(ITEM_LIGHT, nullptr), nullptr);
  EXPECT_EQ(scene.deleteItem(sun), Pairs{}) << "a deleted item is gone";
  EXPECT_EQ(scene.deleteItem(nullptr), Pairs{});
  EXPECT_EQ(groupNames(nullptr), (std::vector<std::string>{"Head", "Body", "Cam"}));
  EXPECT_EQ(scene.addLight("Moon"), sun) << "a new light takes the first index again";
}

// Ends its own subscription and the next subscriber's while being called.
Scene *unsubscribeScene = nullptr;
// The data pointer whose subscription unsubscribeAll() also removes; both globals must be set
// before an event can reach that callback.
void *otherSubscriber = nullptr;
int unsubscribeAll(void *data, ChannelId channel, int code) {
  unsubscribeScene->setChannelEvent(channel, nullptr, data);
  unsubscribeScene->setChannelEvent(channel, nullptr, otherSubscriber);
  return record(data, channel, code);
}

TEST_F(SceneEvents, ASubscriberMayUnsubscribeWhileCalled) {
  unsubscribeScene = &scene;
  otherSubscriber = &a;
  // Drops the subscription from SetUp and adds it again after the other, so that the unsubscribing
  // callback runs first and the recorder is still waiting its turn.
  scene.setChannelEvent(bodyX, nullptr, &a);
  scene.setChannelEvent(bodyX, unsubscribeAll, &b);
  scene.setChannelEvent(bodyX, record, &a);
  scene.renameChannel(bodyX, "X");
  // The recorder was subscribed when the rename began but is not called, because its subscription
  // ended before its turn came.
  EXPECT_EQ(events, (std::vector<Event>{{&b, bodyX, 9}}));
  EXPECT_EQ(scene.subscriberCount(bodyX), 0u);
}

}  // namespace
}  // namespace simhost
