/*
 * Runs a Host against a small module of plain C functions and checks both directions: the services
 * a module looks up by name, and the calls the host makes into the tables the module filled in.
 * The callbacks have no way to reach the test object, so they record into the global `fake` and
 * into the instance the host passes them, which the tests read back through fakeOf. Activation has
 * to come before createInstance, because it is what supplies the create function. Each test starts
 * from a fresh `fake`, since the counts in it would otherwise carry over.
 */
#include "simhost/host/host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace simhost {
namespace {

// ---- A tiny handler made of plain C functions, as a module would be --------------

struct FakeInstance {
  std::vector<int> eventCodes;
  std::vector<double> eventTimes;  // the time service's time during each event
  std::vector<const void *> eventData;
  std::vector<ItemId> changedIds;
  // Kept only to compare addresses; nothing reads through it, so the source may be destroyed
  // first.
  void *copiedFrom = nullptr;
};

// One global object, because the activation functions run before there is an instance to record
// into. The two error texts are inputs a test sets; the rest is what the callbacks saw.
struct FakeModule {
  GlobalFunc global = nullptr;
  int handlerVersion = 0;
  const char *createError = nullptr;  // set: create fails with it
  const char *copyError = nullptr;
  int destroyed = 0;
  int overlaysDone = 0;
  std::vector<OverlayHandler> overlays;  // as the gizmo activation got them
} fake;

// Failure is told twice, by the null result and by the text in *error. On success *error is left
// untouched.
void *fakeCreate(void *, void *, const char **error) {
  if (fake.createError) {
    *error = fake.createError;
    return nullptr;
  }
  return new FakeInstance;
}

void fakeDestroy(void *instance) {
  delete static_cast<FakeInstance *>(instance);
  ++fake.destroyed;
}

// Null means success. The source is recorded even when an error is returned, because the host
// decides what becomes of the half-made copy.
const char *fakeCopy(void *destination, void *source) {
  static_cast<FakeInstance *>(destination)->copiedFrom = source;
  return fake.copyError;
}

// Asks for the time service inside the event and stores its time at that moment. This is how the
// tests can tell that the host moved the clock before sending the event, not after it.
double fakeEvent(void *instance, const MasterAccess *access) {
  auto *self = static_cast<FakeInstance *>(instance);
  const auto *time = static_cast<const TimeInfo *>(fake.global(SERVICE_TIME, GLOBAL_USE_TRANSIENT));
  self->eventCodes.push_back(access->eventCode);
  self->eventTimes.push_back(time->time);
  self->eventData.push_back(access->eventData);
  return 0;
}

// The list ends at the pair whose old id is null; a null new id does not end it. The ending pair
// is stored too, so the tests also see that both its halves are null. One change gives four
// entries.
void fakeChangeId(void *instance, const ItemId *pairs) {
  auto *self = static_cast<FakeInstance *>(instance);
  for (;; pairs += 2) {
    self->changedIds.push_back(pairs[0]);
    self->changedIds.push_back(pairs[1]);
    if (!pairs[0]) break;
  }
}

const char *fakeOptions(void *) { return "options ran"; }

void fakeDone(void *) { ++fake.overlaysDone; }

// Writes into tables the host owns and passes as `local`. Entries not set here, such as the ones
// the host itself provides, keep what the host put there.
int fakeActivateHandler(int version, GlobalFunc global, void *local, void *) {
  fake.handlerVersion = version;
  fake.global = global;
  auto *handler = static_cast<MasterHandler *>(local);
  handler->inst->create = fakeCreate;
  handler->inst->destroy = fakeDestroy;
  handler->inst->copy = fakeCopy;
  handler->item->changeID = fakeChangeId;
  handler->event = fakeEvent;
  return AFUNC_OK;
}

int fakeActivateInterface(int, GlobalFunc, void *local, void *) {
  static_cast<InterfaceHandler *>(local)->options = fakeOptions;
  return AFUNC_OK;
}

// Stores a copy of the handler record, but its funcs pointer still leads to the host's own table.
// A test can therefore check later that the table has not moved.
int fakeActivateGizmo(int, GlobalFunc, void *local, void *) {
  auto *overlay = static_cast<OverlayHandler *>(local);
  overlay->funcs->done = fakeDone;
  fake.overlays.push_back(*overlay);
  return AFUNC_OK;
}

int failingActivation(int, GlobalFunc, void *, void *) { return AFUNC_BADGLOBAL; }

const ServerSet FAKE_SERVERS{fakeActivateHandler, fakeActivateInterface, fakeActivateGizmo};

// The cast is unchecked: it holds only for instances made by fakeCreate. The reference ends with
// the instance, so take it again after a destroy.
FakeInstance &fakeOf(Host &host, int index) {
  return *static_cast<FakeInstance *>(host.instanceData(index));
}

// Goes through the static lookup as a module would, so the active host answers, not necessarily
// the fixture's. The result is dereferenced at once: the service must be present, and Record must
// be the type that belongs to the name.
template <typename Record>
const Record &serviceOf(const char *name) {
  return *static_cast<const Record *>(Host::lookup()(name, GLOBAL_USE_TRANSIENT));
}

class HostTest : public testing::Test {
 protected:
  void SetUp() override { fake = FakeModule{}; }
  Host host;
};

// ---- Services ------------------------------------------------------------------------

TEST_F(HostTest, ServicesAreFoundByTheirExactName) {
  GlobalFunc global = Host::lookup();
  for (const char *name :
       {SERVICE_MESSAGES, SERVICE_TIME, SERVICE_ITEMS, SERVICE_INSTANCE_UPDATE, SERVICE_CHANNELS,
        SERVICE_ENVELOPES, SERVICE_INTERFACE_INFO, SERVICE_PANELS, SERVICE_SCENE, SERVICE_COMMANDS,
        SERVICE_VIEWPORTS})
    EXPECT_NE(global(name, GLOBAL_USE_TRANSIENT), nullptr) << name;
  // A different case, a trailing space, a cut-off name and a null name each find nothing, so there
  // is no loose matching to rely on.
  EXPECT_EQ(global("channel info 2", GLOBAL_USE_TRANSIENT), nullptr);
  EXPECT_EQ(global("Channel Info 2 ", GLOBAL_USE_TRANSIENT), nullptr);
  EXPECT_EQ(global("Channel Info", GLOBAL_USE_TRANSIENT), nullptr);
  EXPECT_EQ(global(nullptr, GLOBAL_USE_TRANSIENT), nullptr);

  // This service is itself a function, not a record of functions, hence the cast of the looked-up
  // pointer. A null instance gives 0.
  auto update = reinterpret_cast<InstanceUpdateFunc>(global(SERVICE_INSTANCE_UPDATE, 0));
  EXPECT_EQ(update("MasterHandlerClass", nullptr), 0);
}

TEST_F(HostTest, ServicesCanBeMadeMissingAndReplaced) {
  host.setServiceMissing(SERVICE_ENVELOPES);
  EXPECT_EQ(host.service(SERVICE_ENVELOPES), nullptr);
  host.setServiceMissing(SERVICE_ENVELOPES, false);
  EXPECT_NE(host.service(SERVICE_ENVELOPES), nullptr);

  ViewportInfo viewports{};
  host.registerService(SERVICE_VIEWPORTS, &viewports);
  EXPECT_EQ(Host::lookup()(SERVICE_VIEWPORTS, 0), &viewports);
  // The missing mark wins over a registered record: the lookup gives null although a record was
  // registered just before.
  host.setServiceMissing(SERVICE_VIEWPORTS);
  EXPECT_EQ(Host::lookup()(SERVICE_VIEWPORTS, 0), nullptr);
}

// Hosts nest: the newest live one answers lookups, and when it ends the one before it takes over
// again with its own services. The service marked missing in the inner host is still there in the
// outer one.
TEST_F(HostTest, TheLatestLiveHostAnswers) {
  EXPECT_EQ(&Host::active(), &host);
  {
    Host inner;
    inner.setServiceMissing(SERVICE_TIME);
    EXPECT_EQ(&Host::active(), &inner);
    EXPECT_EQ(Host::lookup()(SERVICE_TIME, 0), nullptr);
  }
  EXPECT_EQ(&Host::active(), &host);
  EXPECT_NE(Host::lookup()(SERVICE_TIME, 0), nullptr);

  // Ended out of order, the newest host still alive stays active.
  auto older = std::make_unique<Host>();
  auto newer = std::make_unique<Host>();
  older.reset();
  EXPECT_EQ(&Host::active(), newer.get());
  // With both gone, the fixture's host answers again; the older one, which ended first, must not
  // come back as active.
  newer.reset();
  EXPECT_EQ(&Host::active(), &host);
}

// The log keeps the order of the calls and the kind of each. A null second text is stored as an
// empty string, so readers of the log need not tell the two apart.
TEST_F(HostTest, MessagesAreLogged) {
  const auto &messages = serviceOf<MessageFuncs>(SERVICE_MESSAGES);
  messages.error("Can't get global", "LW Scene Info 5");
  messages.warning("Duplicate channel ID or channel name", nullptr);
  messages.info("hello", "");
  ASSERT_EQ(host.messages.size(), 3u);
  EXPECT_EQ(host.messages[0].kind, "error");
  EXPECT_EQ(host.messages[0].text2, "LW Scene Info 5");
  EXPECT_EQ(host.messages[1].kind, "warning");
  EXPECT_EQ(host.messages[1].text, "Duplicate channel ID or channel name");
  EXPECT_EQ(host.messages[1].text2, "");
  EXPECT_EQ(host.messages[2].kind, "info");
}

TEST_F(HostTest, SceneServicesAnswerFromTheCurrentScene) {
  const ItemId head = host.scene().addObject("Head");
  const auto &channels = serviceOf<ChannelInfo>(SERVICE_CHANNELS);
  const auto &items = serviceOf<ItemInfo>(SERVICE_ITEMS);
  EXPECT_EQ(items.first(ITEM_OBJECT, nullptr), head);
  EXPECT_STREQ(items.name(head), "Head");
  const GroupId group = channels.nextGroup(nullptr, nullptr);
  EXPECT_EQ(group, items.chanGroup(head));
  const ChannelId first = channels.nextChannel(group, nullptr);
  EXPECT_STREQ(channels.channelName(first), "Position.X");
  EXPECT_EQ(channels.channelType(first), CHANNEL_TYPE_DISTANCE);

  // The service records fetched above are used again after the reset. They have to stay valid and
  // look up the scene at each call, since a module fetches them once and keeps them.
  host.resetScene();
  EXPECT_EQ(items.first(ITEM_OBJECT, nullptr), nullptr);
  EXPECT_EQ(channels.nextGroup(nullptr, nullptr), nullptr);
}

// ---- Envelopes ----------------------------------------------------------------------

class HostEnvelopes : public HostTest {
 protected:
  // The base SetUp has to be called by hand, as this override replaces it; without it `fake` would
  // keep what an earlier test left.
  void SetUp() override {
    HostTest::SetUp();
    envelope = host.scene().channelEnvelope(host.scene().addChannel(
        host.scene().addGroup(nullptr, "Dial"), "Turn", CHANNEL_TYPE_ANGLE));
  }
  // The start value -99 shows up in the failure message if keyGet does not write a value.
  double attribute(KeyId key, int which) {
    double value = -99;
    EXPECT_EQ(envelopes.keyGet(envelope, key, which, &value), 1);
    return value;
  }
  // Initialised while the fixture is constructed, before SetUp. That works because the base class,
  // and with it the host that answers the lookup, is complete by then.
  const EnvelopeFuncs &envelopes = serviceOf<EnvelopeFuncs>(SERVICE_ENVELOPES);
  EnvelopeId envelope = nullptr;
};

// Keys are created out of order, 2 before 1, so the walk proves sorting by time. The third call
// hits an existing time and changes its value to 25 without adding a key: the walk still ends
// after two.
TEST_F(HostEnvelopes, KeysAreCreatedFoundAndWalkedInTimeOrder) {
  EXPECT_EQ(envelopes.nextKey(envelope, nullptr), nullptr);
  envelopes.createKey(envelope, 2, 20);
  envelopes.createKey(envelope, 1, 10);
  envelopes.createKey(envelope, 2, 25);  // replaces the value at 2

  const KeyId first = envelopes.nextKey(envelope, nullptr);
  const KeyId second = envelopes.nextKey(envelope, first);
  EXPECT_EQ(envelopes.nextKey(envelope, second), nullptr);
  EXPECT_EQ(attribute(first, KEY_ATTR_TIME), 1);
  EXPECT_EQ(attribute(second, KEY_ATTR_TIME), 2);
  EXPECT_EQ(attribute(second, KEY_ATTR_VALUE), 25);

  EXPECT_EQ(envelopes.findKey(envelope, 2), second);
  EXPECT_EQ(envelopes.findKey(envelope, 1.999), nullptr);
  // Halfway between 10 at time 1 and 25 at time 2 is 17.5. A null envelope evaluates to 0.
  EXPECT_DOUBLE_EQ(envelopes.evaluate(envelope, 1.5), 17.5);
  EXPECT_EQ(envelopes.evaluate(nullptr, 1.5), 0);
}

TEST_F(HostEnvelopes, KeyAttributesAreSetThroughDoubles) {
  const KeyId key = envelopes.createKey(envelope, 1, 10);
  double value = 42;
  EXPECT_EQ(envelopes.keySet(envelope, key, KEY_ATTR_VALUE, &value), 1);
  EXPECT_EQ(envelopes.evaluate(envelope, 1), 42);

  envelopes.createKey(envelope, 2, 20);
  // Moves the key from 1 to 3, past the key at 2. Its value of 42 goes with it, and nothing is
  // left at the old time.
  double time = 3;
  EXPECT_EQ(envelopes.keySet(envelope, key, KEY_ATTR_TIME, &time), 1);
  EXPECT_EQ(attribute(envelopes.findKey(envelope, 3), KEY_ATTR_VALUE), 42);
  EXPECT_EQ(envelopes.findKey(envelope, 1), nullptr);

  // An id that createKey did not return. The calls answer 0 or null for it, so ids are checked
  // before use.
  const KeyId stale = reinterpret_cast<KeyId>(uintptr_t{7});
  EXPECT_EQ(envelopes.keyGet(envelope, stale, KEY_ATTR_VALUE, &value), 0);
  EXPECT_EQ(envelopes.keySet(envelope, key, 5, &value), 0);
  EXPECT_EQ(envelopes.nextKey(envelope, stale), nullptr);
}

TEST_F(HostEnvelopes, EditOpensTheGraphEditor) {
  EXPECT_EQ(envelopes.edit(nullptr, envelope, 0, nullptr), 1);
  EXPECT_EQ(host.graphEditor, std::vector<EnvelopeId>{envelope});
}

// ---- Commands and time --------------------------------------------------------------

struct CommandCase {
  const char *line;
  int result;
  double time;              // the host's time afterwards
  uintptr_t graphEnvelope;  // the envelope added to the graph editor, or 0
};

// GoogleTest finds this by argument type and names each case by its command line instead of
// dumping the bytes of the struct.
void PrintTo(const CommandCase &c, std::ostream *out) { *out << c.line; }

class HostCommands : public HostTest, public testing::WithParamInterface<CommandCase> {};

TEST_P(HostCommands, RunLogsAndCarriesOutKnownCommands) {
  const CommandCase &c = GetParam();
  // A time of -1 marks the clock, so the cases that expect -1 prove that a refused command left
  // the time alone.
  host.setTime(-1);
  EXPECT_EQ(serviceOf<CommandFuncs>(SERVICE_COMMANDS).run(c.line), c.result);
  // The line is logged whether or not the command was known or well formed; the result alone tells
  // the two apart.
  EXPECT_EQ(host.commands, std::vector<std::string>{c.line});
  EXPECT_DOUBLE_EQ(host.time(), c.time);
  std::vector<EnvelopeId> expected;
  if (c.graphEnvelope) expected.push_back(reinterpret_cast<EnvelopeId>(c.graphEnvelope));
  EXPECT_EQ(host.graphEditor, expected);
}

// At 30 frames per second, frame 48 is 1.6 s and 3e1, read as 30, is 1 s. Hexadecimal, fractions
// and 1e10, which does not fit 32 bits, are refused. The id -1 becomes 0xFFFFFFFF, so it wraps at
// 32 bits even where pointers are wider.
INSTANTIATE_TEST_SUITE_P(Lines, HostCommands,
                         testing::Values(CommandCase{"GoToFrame 48", 1, 1.6, 0},
                                         CommandCase{"GoToFrame -14", 1, -14 / 30.0, 0},
                                         CommandCase{"GoToFrame", 0, -1, 0},
                                         CommandCase{"GoToFrame 4 5", 0, -1, 0},
                                         CommandCase{"GoToFrame next", 0, -1, 0},
                                         // Whole numbers as scripts read them.
                                         CommandCase{"GoToFrame 3e1", 1, 1, 0},
                                         CommandCase{"GoToFrame 0x10", 0, -1, 0},
                                         CommandCase{"GoToFrame 1.5", 0, -1, 0},
                                         CommandCase{"GoToFrame 1e10", 0, -1, 0},
                                         CommandCase{"GE_SetEnvID 7 +1", 0, -1, 0},
                                         CommandCase{"GE_SetEnvID 7 1", 1, -1, 7},
                                         CommandCase{"GE_SetEnvID -1 1", 1, -1, 0xFFFFFFFFu},
                                         CommandCase{"GE_SetEnvID 7", 0, -1, 0},
                                         CommandCase{"Quit", 0, -1, 0}, CommandCase{"", 0, -1, 0}));

// The references are taken once and read after each change, so the host must update its records in
// place. A new frame rate keeps the time and recomputes the frame: 2.5 s is frame 75 at 30 and
// frame 60 at 24. A rate of 0 throws.
TEST_F(HostTest, TimeRecordsStayCurrent) {
  const auto &time = serviceOf<TimeInfo>(SERVICE_TIME);
  const auto &scene = serviceOf<SceneInfo>(SERVICE_SCENE);
  EXPECT_EQ(scene.framesPerSecond, 30);
  host.setTime(2.5);
  EXPECT_EQ(time.time, 2.5);
  EXPECT_EQ(time.frame, 75);
  EXPECT_EQ(serviceOf<InterfaceInfo>(SERVICE_INTERFACE_INFO).currentTime, 2.5);
  host.setFps(24);
  EXPECT_EQ(scene.framesPerSecond, 24);
  EXPECT_EQ(time.frame, 60);
  EXPECT_THROW(host.setFps(0), std::invalid_argument);
  host.setSceneName("Face.lws");
  EXPECT_STREQ(scene.name, "Face.lws");
}

// ---- Servers and instances ------------------------------------------------------------

TEST_F(HostTest, ActivationHandsOverTheHostsTables) {
  ASSERT_EQ(host.activateServers(FAKE_SERVERS), AFUNC_OK);
  EXPECT_EQ(fake.handlerVersion, SERVER_API_VERSION);
  EXPECT_EQ(fake.global, Host::lookup());
  EXPECT_EQ(host.handler().inst->priv, &host);
  EXPECT_EQ(host.handler().inst->create, fakeCreate);
  EXPECT_EQ(host.interfaceHandler().options, fakeOptions);

  // A second activation replaces the first. The handler goes first and its failure code is
  // returned, and the options entry from the earlier success is cleared rather than left in place.
  // No instance can be made after that.
  EXPECT_EQ(host.activateServers({failingActivation, fakeActivateInterface, nullptr}),
            AFUNC_BADGLOBAL);
  EXPECT_EQ(host.interfaceHandler().options, nullptr)
      << "the interface is not activated after a failure";
  EXPECT_EQ(host.createInstance(), -1);
  EXPECT_FALSE(host.lastError.empty());
}

TEST_F(HostTest, TimeChangesReachEveryInstance) {
  host.activateServers(FAKE_SERVERS);
  ASSERT_EQ(host.createInstance(), 0);
  ASSERT_EQ(host.createInstance(), 1);
  host.setTime(1.5);
  for (int i : {0, 1}) {
    EXPECT_EQ(fakeOf(host, i).eventCodes, std::vector<int>{MASTER_EVENT_TIME});
    EXPECT_EQ(fakeOf(host, i).eventTimes, std::vector<double>{1.5});
  }
  const char *quit = "Quit";
  host.sendEvent(MASTER_EVENT_COMMAND, quit);
  EXPECT_EQ(fakeOf(host, 1).eventCodes,
            (std::vector<int>{MASTER_EVENT_TIME, MASTER_EVENT_COMMAND}));
  // Compares addresses, not texts: the event data reaches the instance as the pointer given to
  // sendEvent.
  EXPECT_EQ(fakeOf(host, 1).eventData.back(), quit);
}

TEST_F(HostTest, InstancesGetAnOverlayWithTheHostsTailEntries) {
  host.activateServers(FAKE_SERVERS);
  host.createInstance();
  ASSERT_EQ(fake.overlays.size(), 1u);
  Instance &made = host.instance(0);
  EXPECT_EQ(fake.overlays[0].instance, made.data);
  EXPECT_EQ(fake.overlays[0].funcs, &made.overlay);
  EXPECT_TRUE(made.overlayActive);
  // The fake activation sets `done` alone, so these three entries are the host's own, and they
  // survive the activation.
  EXPECT_EQ(made.overlay.event, hostOverlayEvent);
  EXPECT_EQ(made.overlay.panel, hostOverlayPanel);
  EXPECT_EQ(made.overlay.pick, hostOverlayPick);

  // A second instance may make the host's storage grow. The module still holds the first funcs
  // pointer, so the first table must keep its address.
  host.createInstance();
  EXPECT_EQ(&host.instance(0).overlay, fake.overlays[0].funcs) << "overlay tables stay in place";
}

TEST_F(HostTest, InstancesAreCopiedAndDestroyed) {
  host.activateServers(FAKE_SERVERS);
  host.createInstance();
  const int copy = host.copyInstance(0);
  ASSERT_EQ(copy, 1);
  EXPECT_EQ(fakeOf(host, copy).copiedFrom, host.instanceData(0));

  // A failed copy is undone: the new instance is destroyed and its overlay ended, which makes both
  // counters 1, while the two earlier instances stay. destroyInstance then raises both counters to
  // 2 and leaves one instance.
  fake.copyError = "copy failed";
  EXPECT_EQ(host.copyInstance(0), -1);
  EXPECT_EQ(host.lastError, "copy failed");
  EXPECT_EQ(host.instanceCount(), 2u);
  EXPECT_EQ(fake.destroyed, 1);

  EXPECT_EQ(fake.overlaysDone, 1);
  host.destroyInstance(0);
  EXPECT_EQ(fake.destroyed, 2);
  EXPECT_EQ(fake.overlaysDone, 2);
  EXPECT_EQ(host.instanceCount(), 1u);

  fake.createError = "Tiny Allocation Failed";
  EXPECT_EQ(host.createInstance(), -1);
  EXPECT_EQ(host.lastError, "Tiny Allocation Failed");
}

TEST_F(HostTest, ItemIdChangesArriveAsPairsEndedByNone) {
  host.activateServers(FAKE_SERVERS);
  host.createInstance();
  const ItemId a = reinterpret_cast<ItemId>(uintptr_t{0x01000001});
  const ItemId b = reinterpret_cast<ItemId>(uintptr_t{0x01000002});
  // Two changes arrive as six entries: a to b, b to null, then the null pair that ends the list.
  // The null in the second pair means the item is gone and must not stop the reading.
  host.changeItemIds({{a, b}, {b, nullptr}});
  EXPECT_EQ(fakeOf(host, 0).changedIds, (std::vector<ItemId>{a, b, b, nullptr, nullptr, nullptr}));
  EXPECT_STREQ(host.openOptions(0), "options ran");
}

TEST_F(HostTest, DeletingAnItemTellsEveryInstanceOfTheNewIdentifiers) {
  host.activateServers(FAKE_SERVERS);
  host.createInstance();
  host.createInstance();
  Scene &scene = host.scene();
  const ItemId a = scene.addObject("A"), b = scene.addObject("B"), c = scene.addObject("C");
  // Identifiers close up after a deletion: A's goes to null, B takes A's and C takes B's. With the
  // ending pair that is 8 entries. The second deletion fails because c now names nothing, and it
  // sends no further list.
  EXPECT_TRUE(host.deleteItem(a));
  for (int i : {0, 1})
    EXPECT_EQ(fakeOf(host, i).changedIds,
              (std::vector<ItemId>{a, nullptr, b, a, c, b, nullptr, nullptr}));
  EXPECT_FALSE(host.deleteItem(c)) << "C is B now, and there is no third object";
  EXPECT_EQ(fakeOf(host, 0).changedIds.size(), 8u);
}

TEST_F(HostTest, IssuedCommandsAreCarriedOutThenHeardByEveryInstance) {
  host.activateServers(FAKE_SERVERS);
  host.createInstance();
  // Frame 15 at 30 frames per second is 0.5 s. Carrying the command out sends a time event first,
  // then the command itself is heard. "Quit now" is heard as well, but does not count as quitting.
  host.issueCommand("GoToFrame 15");
  host.issueCommand("Quit now");
  FakeInstance &bank = fakeOf(host, 0);
  EXPECT_EQ(bank.eventCodes,
            (std::vector<int>{MASTER_EVENT_TIME, MASTER_EVENT_COMMAND, MASTER_EVENT_COMMAND}));
  EXPECT_EQ(bank.eventTimes[1], 0.5) << "the command is heard after it was carried out";
  EXPECT_TRUE(host.commands.empty()) << "the log holds the module's commands only";
  EXPECT_FALSE(host.hasQuit());
}

// Three requests by two routes, quit() and the issued command, lead to a single event.
TEST_F(HostTest, QuittingSendsQuitOnce) {
  host.activateServers(FAKE_SERVERS);
  host.createInstance();
  host.quit();
  host.issueCommand("Quit");
  host.quit();
  EXPECT_TRUE(host.hasQuit());
  const FakeInstance &bank = fakeOf(host, 0);
  ASSERT_EQ(bank.eventCodes, std::vector<int>{MASTER_EVENT_COMMAND});
  EXPECT_STREQ(static_cast<const char *>(bank.eventData[0]), "Quit");
}

TEST_F(HostTest, TimeCanChangeWithEitherTimeEvent) {
  host.activateServers(FAKE_SERVERS);
  host.createInstance();
  host.setTime(2, MASTER_EVENT_TIME_SYNC);
  host.setTime(3);
  EXPECT_EQ(fakeOf(host, 0).eventCodes,
            (std::vector<int>{MASTER_EVENT_TIME_SYNC, MASTER_EVENT_TIME}));
  EXPECT_EQ(fakeOf(host, 0).eventTimes, (std::vector<double>{2, 3}));
}

// The 11 names are the ones looked up in the first services test. Marking a service missing hides
// it from lookups but not from this list.
TEST_F(HostTest, ServicesAreListedByName) {
  EXPECT_TRUE(host.offers(SERVICE_CHANNELS));
  host.setServiceMissing(SERVICE_CHANNELS);
  EXPECT_TRUE(host.offers(SERVICE_CHANNELS)) << "a missing service is still one the host has";
  EXPECT_FALSE(host.offers("Channel Info"));
  const std::vector<std::string> names = host.serviceNames();
  EXPECT_EQ(names.size(), 11u);
  EXPECT_NE(std::find(names.begin(), names.end(), SERVICE_VIEWPORTS), names.end());
}

// An empty server set leaves the handler tables without functions. Time and id changes then have
// nobody to reach and must pass quietly, while creating an instance fails with -1.
TEST_F(HostTest, MissingEntriesAreSkipped) {
  host.activateServers({});
  host.setTime(1);
  host.changeItemIds({});
  EXPECT_EQ(host.createInstance(), -1);
}

// Stands outside the fixture, whose own host would otherwise still be active after the inner one
// ends; hence it resets `fake` itself. Without a live host, active() throws, but the lookup a
// module calls returns null.
TEST(HostLifetime, DestroyingTheHostLetsGoOfOverlaysAndInstances) {
  fake = FakeModule{};
  {
    Host host;
    host.activateServers(FAKE_SERVERS);
    host.createInstance();
    host.createInstance();
  }
  EXPECT_EQ(fake.destroyed, 2);
  EXPECT_EQ(fake.overlaysDone, 2);
  EXPECT_THROW(Host::active(), std::logic_error);
  EXPECT_EQ(Host::lookup()(SERVICE_TIME, 0), nullptr);
}

}  // namespace
}  // namespace simhost
