// The C entry points the host hands the module never let an exception out:
// a call that fails answers none or 0 and leaves a fault.
#include "simhost/host/boundary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "simhost/host/host.h"
#include "simhost/host/panels.h"

namespace simhost {
namespace {

// Copies of every service record a host offers, kept after the host is gone
// (their functions are the host's, the records its own).
struct Records {
  MessageFuncs messages{};
  ItemInfo items{};
  ChannelInfo channels{};
  EnvelopeFuncs envelopes{};
  CommandFuncs commands{};
  ViewportInfo viewports{};
  PanelFuncs panels{};
  PanelDrawFuncs panelDraw{};
  // This service is a bare function, not a record of functions.
  InstanceUpdateFunc instanceUpdate = nullptr;
};

// The service comes back as an untyped pointer, so the caller has to pair the name with the right
// record type; nothing checks it.
template <typename Record>
Record copyOf(const Host &host, const char *name) {
  return *static_cast<const Record *>(host.service(name));
}

// The host is destroyed when this function returns, after the copies are made. The result
// therefore holds functions that can still be called but that find no host behind them, unless
// another one is alive.
Records recordsOfAHostThatIsGone() {
  auto host = std::make_unique<Host>();
  Records r;
  r.messages = copyOf<MessageFuncs>(*host, SERVICE_MESSAGES);
  r.items = copyOf<ItemInfo>(*host, SERVICE_ITEMS);
  r.channels = copyOf<ChannelInfo>(*host, SERVICE_CHANNELS);
  r.envelopes = copyOf<EnvelopeFuncs>(*host, SERVICE_ENVELOPES);
  r.commands = copyOf<CommandFuncs>(*host, SERVICE_COMMANDS);
  r.viewports = copyOf<ViewportInfo>(*host, SERVICE_VIEWPORTS);
  r.panels = copyOf<PanelFuncs>(*host, SERVICE_PANELS);
  // The drawing record is reached through a pointer inside the panel record, so it needs a copy of
  // its own while the host lives. After that, use panelDraw and not panels.drawFuncs.
  r.panelDraw = *r.panels.drawFuncs;
  // The pointer returned is the function itself, hence a cast where the other services are
  // dereferenced and copied.
  r.instanceUpdate = reinterpret_cast<InstanceUpdateFunc>(host->service(SERVICE_INSTANCE_UPDATE));
  return r;
}

// The host's own entries at the tail of every overlay table do nothing and
// say so in their type.
static_assert(noexcept(hostOverlayEvent(nullptr, 0)));
// The operand of noexcept is not evaluated, so the null arguments reach no code; losing the
// guarantee stops the build.
static_assert(noexcept(hostOverlayPanel(nullptr)));
static_assert(noexcept(hostOverlayPick(nullptr, nullptr, 0)));

struct EntryCase {
  const char *entry;
  // Returns whether the answer was the expected one. Entries without a result return true once the
  // call comes back, so for them the test rests on the absence of an exception and on the fault
  // count. For the text measures, the expected answer is a positive size.
  std::function<bool(const Records &)> answersNone;  // calls the entry
  bool needsTheHost;                                 // with none it fails and leaves a fault
};

// Calls the entries through copied records with no host alive. Most rows get none or 0 for null
// arguments without any fault; the viewport rows and the panel service's own rows cannot work
// without a host and must leave exactly one fault each.
TEST(Boundary, EveryEntryAnswersNoneWhenNoHostIsActive) {
  ASSERT_EQ(Host::current(), nullptr);
  const Records r = recordsOfAHostThatIsGone();
  // Checked again because a host was made and destroyed in between; one still active would change
  // what the entries answer.
  ASSERT_EQ(Host::current(), nullptr);
  // Targets for the rows that pass addresses. Those rows capture them by reference, so they must
  // outlive the loop below.
  int left = 0, top = 0, width = 0, height = 0;
  double point[3] = {1, 2, 3}, out[3] = {}, number = 1;
  LWPanControlDesc desc{};
  desc.area = {DESC_AREA, 10, 10};
  const EntryCase cases[] = {
      {"messages.info",
       [](const Records &r) {
         r.messages.info("a", "b");
         return true;
       },
       false},
      {"messages.error",
       [](const Records &r) {
         r.messages.error("a", nullptr);
         return true;
       },
       false},
      {"messages.warning",
       [](const Records &r) {
         r.messages.warning(nullptr, "b");
         return true;
       },
       false},
      {"items.first", [](const Records &r) { return !r.items.first(0, nullptr); }, false},
      {"items.next", [](const Records &r) { return !r.items.next(nullptr); }, false},
      {"items.parent", [](const Records &r) { return !r.items.parent(nullptr); }, false},
      {"items.type", [](const Records &r) { return r.items.type(nullptr) == 0; }, false},
      {"items.name", [](const Records &r) { return !r.items.name(nullptr); }, false},
      {"items.chanGroup", [](const Records &r) { return !r.items.chanGroup(nullptr); }, false},
      {"channels.nextGroup",
       [](const Records &r) { return !r.channels.nextGroup(nullptr, nullptr); }, false},
      {"channels.nextChannel",
       [](const Records &r) { return !r.channels.nextChannel(nullptr, nullptr); }, false},
      {"channels.groupName", [](const Records &r) { return !r.channels.groupName(nullptr); },
       false},
      {"channels.channelName", [](const Records &r) { return !r.channels.channelName(nullptr); },
       false},
      {"channels.groupParent", [](const Records &r) { return !r.channels.groupParent(nullptr); },
       false},
      {"channels.channelParent",
       [](const Records &r) { return !r.channels.channelParent(nullptr); }, false},
      {"channels.channelType",
       [](const Records &r) { return r.channels.channelType(nullptr) == 0; }, false},
      {"channels.channelEnvelope",
       [](const Records &r) { return !r.channels.channelEnvelope(nullptr); }, false},
      {"channels.setChannelEvent",
       [](const Records &r) { return r.channels.setChannelEvent(nullptr, nullptr, nullptr) == 0; },
       false},
      {"envelopes.evaluate", [](const Records &r) { return r.envelopes.evaluate(nullptr, 1) == 0; },
       false},
      {"envelopes.edit",
       [](const Records &r) { return r.envelopes.edit(nullptr, nullptr, 0, nullptr) == 0; }, false},
      {"envelopes.createKey",
       [](const Records &r) { return !r.envelopes.createKey(nullptr, 0, 1); }, false},
      {"envelopes.findKey", [](const Records &r) { return !r.envelopes.findKey(nullptr, 0); },
       false},
      {"envelopes.nextKey", [](const Records &r) { return !r.envelopes.nextKey(nullptr, nullptr); },
       false},
      {"envelopes.keySet",
       [&](const Records &r) {
         return r.envelopes.keySet(nullptr, nullptr, KEY_ATTR_VALUE, &number) == 0;
       },
       false},
      {"envelopes.keyGet",
       [&](const Records &r) {
         return r.envelopes.keyGet(nullptr, nullptr, KEY_ATTR_VALUE, &number) == 0;
       },
       false},
      {"commands.run", [](const Records &r) { return r.commands.run("GoToFrame 1") == 0; }, false},
      {"instance update",
       [](const Records &r) { return r.instanceUpdate("MasterHandler", nullptr) == 0; }, false},
      {"lookup", [](const Records &) { return !Host::lookup()(SERVICE_TIME, 0); }, false},
      {"viewports.rect",
       [&](const Records &r) { return r.viewports.rect(0, &left, &top, &width, &height) == 0; },
       true},
      {"viewports.project",
       [&](const Records &r) { return r.viewports.project(0, point, out) == 0; }, true},
      {"viewports.unproject",
       [&](const Records &r) { return r.viewports.unproject(0, point, out) == 0; }, true},
      {"panels.create", [](const Records &r) { return !r.panels.create("Title"); }, true},
      {"panels.destroy",
       [](const Records &r) {
         r.panels.destroy(nullptr);
         return true;
       },
       true},
      {"panels.open", [](const Records &r) { return r.panels.open(nullptr, PANEL_BLOCKING) == 0; },
       true},
      {"panels.set",
       [&](const Records &r) {
         r.panels.set(nullptr, PAN_H, &left);
         return true;
       },
       true},
      {"panels.addControl",
       [&](const Records &r) {
         return !r.panels.addControl(nullptr, "ButtonControl", &desc, "Go");
       },
       true},
      // Text measures need no host.
      {"panels.textWidth",
       [](const Records &r) { return r.panelDraw.textWidth(nullptr, "Go") > 0; }, false},
      {"panels.textHeight",
       [](const Records &r) { return r.panelDraw.textHeight(nullptr, "Go") > 0; }, false},
  };
  for (const EntryCase &c : cases) {
    SCOPED_TRACE(c.entry);
    // The list of faults is shared by all rows and keeps growing, so each row is judged by the
    // difference: one more when the host is needed, none otherwise.
    const std::size_t before = faultsWithoutHost().size();
    // Starts as false so that a call that throws before assigning cannot count as a correct
    // answer.
    bool answeredNone = false;
    EXPECT_NO_THROW(answeredNone = c.answersNone(r));
    EXPECT_TRUE(answeredNone);
    // Fatal on a mismatch, which also guarantees that the list is not empty when back() is read
    // below.
    ASSERT_EQ(faultsWithoutHost().size(), before + (c.needsTheHost ? 1 : 0));
    if (c.needsTheHost) {
      EXPECT_EQ(faultsWithoutHost().back(), "at the module boundary: no host is active");
    }
  }
}

// What a person's panel run may throw: the open answers 0 and the panel
// service keeps the fault, as it keeps the module's misuse.
TEST(Boundary, AnExceptionInsideAPanelOpenBecomesAFaultOfThePanelService) {
  struct ThrowCase {
    const char *name;
    std::function<void()> toss;
    const char *fault;
  } cases[] = {
      {"runtime_error", [] { throw std::runtime_error("the window went away"); },
       "at the module boundary: the window went away"},
      {"bad_alloc", [] { throw std::bad_alloc(); }, "at the module boundary: std::bad_alloc"},
      {"unknown", [] { throw 42; }, "at the module boundary: an exception of unknown type"},
  };
  // The three rows cover an exception with a message, a standard one and a thrown int, which has
  // no what() and gets a fixed text. The text expected for bad_alloc is what() of the standard
  // library in use, which the language standard leaves to the implementation.
  for (const ThrowCase &c : cases) {
    SCOPED_TRACE(c.name);
    // A new host for each row starts with empty fault lists and is the active one while the panel
    // is opened.
    Host host;
    // The callback runs inside panels.open, so the exception starts below the boundary under test.
    // The return of 1 is not reached, and it differs from the 0 expected, so that answer cannot be
    // mistaken for the callback's own.
    host.panels().setInteractive([&](Panel &) -> int {
      c.toss();
      return 1;
    });
    const PanelFuncs &panels = *static_cast<const PanelFuncs *>(host.service(SERVICE_PANELS));
    PanelId panel = panels.create("Options");
    ASSERT_TRUE(panel);
    // Neither 0 nor 1, so the 0 checked below must have come from open.
    int result = -1;
    EXPECT_NO_THROW(result = panels.open(panel, PANEL_BLOCKING));
    EXPECT_EQ(result, 0);
    ASSERT_EQ(host.panels().faults.size(), 1u);
    EXPECT_EQ(host.panels().faults[0], c.fault);
    // The fault is filed with the panel service alone and must not show up in the host's general
    // list as well.
    EXPECT_TRUE(host.faults.empty());
  }
}

// The panel service a module reaches is the active host's: the newest live one.
TEST(Boundary, ThePanelRecordReachesThePanelServiceOfTheActiveHost) {
  Host outer;
  // Copied from the outer host on purpose: the same functions are used for both calls, so the host
  // is chosen at the time of the call and not by where the record came from.
  const PanelFuncs funcs = *outer.panels().funcs();
  {
    // Being newer, this host takes over as the active one until the end of the block, so the panel
    // is counted here although the record belongs to the outer host.
    Host inner;
    ASSERT_TRUE(funcs.create("Inner"));
    EXPECT_EQ(inner.panels().panelsMade(), 1);
    EXPECT_EQ(outer.panels().panelsMade(), 0);
  }
  // The inner host is gone by now and the outer one is active again. Its count of 1 comes from
  // this call alone, as it was still 0 inside the block.
  ASSERT_TRUE(funcs.create("Outer"));
  EXPECT_EQ(outer.panels().panelsMade(), 1);
}

}  // namespace
}  // namespace simhost
