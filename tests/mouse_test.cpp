// The host's mouse: which overlay gets a press, which handle it picks, what
// each drag step carries, the redraw after a release, and a knob drag
// through the built module that moves an object in the rendered viewport.
#include "simhost/host/mouse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bank/bank.h"
#include "fixture.h"
#include "handle_points.h"
#include "simhost/host/loader.h"
#include "simhost/host/panels.h"
#include "simhost/render/render.h"

namespace {

using simhost::Grab;
using simhost::SliderPart;
using simhost::WindowPoint;

constexpr int VIEW = 0;

// ---- Overlays that record what the mouse asks of them ---------------------------------

struct FakeHandle {
  // Window pixels; fakeHandle turns them into the world position an overlay has to report.
  WindowPoint at;
  int number;  // what `handle` returns for it; -1 refuses it
};

// A handle's position in the list is its index, the one grabbedHandle and adjust use; its number
// only decides between equally near handles or refuses the pick.
struct FakeOverlay {
  bool claims = false;
  std::vector<FakeHandle> handles;
};

// The event is copied, so a test can still read it after the callback has returned.
struct Call {
  std::string name;
  int instance;
  ToolEvent event;
  int index;  // adjust's handle, else -1
};

// The overlay callbacks are plain functions that get nothing but the instance data pointer, so
// what they need is kept in these globals and found through that pointer. An unregistered pointer
// makes at() throw.
std::map<void *, int> instanceOf;  // instance data to instance index
std::vector<FakeOverlay> fakes;    // by instance index
std::vector<Call> calls;

void record(const char *name, void *data, const ToolEvent *event, int index = -1) {
  calls.push_back({name, instanceOf.at(data), *event, index});
}

// A nonzero result claims the press for the overlay's panel.
int fakeDown(void *data, const ToolEvent *event) {
  record("down", data, event);
  return fakes[instanceOf.at(data)].claims;
}
int fakeCount(void *data, const ToolEvent *) {
  return static_cast<int>(fakes[instanceOf.at(data)].handles.size());
}
// The position is written even for a refused handle; only the returned number tells the mouse to
// pass it over.
int fakeHandle(void *data, const ToolEvent *event, int i, double pos[3]) {
  const FakeHandle &h = fakes[instanceOf.at(data)].handles.at(i);
  const double window[3] = {h.at.x, h.at.y, 0};
  simhost::Host::active().viewports().unproject(event->view, window, pos);
  return h.number;
}
int fakeStart(void *data, const ToolEvent *event) {
  record("start", data, event);
  return 0;
}
int fakeAdjust(void *data, const ToolEvent *event, int i) {
  record("adjust", data, event, i);
  return i;
}
void fakeMove(void *data, const ToolEvent *event) { record("move", data, event); }
void fakeUp(void *data, const ToolEvent *event) { record("up", data, event); }

// Every entry ends in a space, the last one too, so expected strings need the trailing space:
// "down0 up0 ".
std::string names(const std::vector<Call> &list) {
  std::string text;
  for (const Call &call : list) text += call.name + std::to_string(call.instance) + " ";
  return text;
}

class MouseTest : public fixture::ModuleTest {
 protected:
  // The base class goes first, while the maps are still filled, so a callback made during its
  // teardown would still find its instance.
  void TearDown() override {
    ModuleTest::TearDown();
    instanceOf.clear();
    fakes.clear();
    calls.clear();
  }

  // A bank whose interaction entries record their calls and act as fake says;
  // drawing stays the module's own.
  int fakeInstance(const FakeOverlay &fake) {
    // The real instance is created first and then has its table entries overwritten, so instance
    // data and drawing come from the module.
    int index = host.createInstance();
    OverlayFuncs &overlay = host.instance(index).overlay;
    overlay.down = fakeDown;
    overlay.count = fakeCount;
    overlay.handle = fakeHandle;
    overlay.start = fakeStart;
    overlay.adjust = fakeAdjust;
    overlay.move = fakeMove;
    overlay.up = fakeUp;
    instanceOf[host.instanceData(index)] = index;
    // This lands at fakes[index] only while instances are numbered from 0 without gaps. Whoever
    // destroys the instances has to clear fakes and instanceOf as well.
    fakes.push_back(fake);
    return index;
  }

  WindowPoint windowOf(const double world[3]) {
    double window[3] = {0, 0, 0};
    host.viewports().project(VIEW, world, window);
    return {window[0], window[1]};
  }

  simhost::Mouse mouse{host};
};

// The only handle is about 283 pixels from the press, far out of reach. The drag step reaches no
// overlay, yet both are told of the release.
TEST_F(MouseTest, PressOnNothingOnlyTellsEveryOverlay) {
  fakeInstance({false, {{{300, 300}, 1}}});
  fakeInstance({});
  EXPECT_EQ(mouse.press(VIEW, 100, 100), Grab::Nothing);
  mouse.dragTo(120, 100);
  EXPECT_EQ(mouse.grabbedInstance(), -1);
  mouse.release();
  EXPECT_EQ(names(calls), "down0 down1 up0 up1 ");
  EXPECT_FALSE(mouse.buttonDown());
}

// Overlay 0 has a handle exactly under the pointer, but a claimed press takes precedence over
// handles. Overlay 1 wins over 0 as the later of the two that claim, and 2 does not claim.
TEST_F(MouseTest, ClaimedPressGoesToTheLastClaimingOverlayAsMovesFromThePress) {
  fakeInstance({true, {{{100, 100}, 1}}});
  fakeInstance({true, {}});
  fakeInstance({false, {}});
  EXPECT_EQ(mouse.press(VIEW, 100, 100), Grab::Panel);
  EXPECT_EQ(mouse.grabbedInstance(), 1);
  mouse.dragTo(130, 90);
  mouse.dragTo(95, 104);
  mouse.release();
  EXPECT_EQ(names(calls), "down0 down1 down2 move1 move1 up0 up1 up2 ");

  // The three downs come first, so calls[0] is a press and calls[3] and calls[4] are the two
  // moves.
  const ToolEvent &press = calls[0].event;
  EXPECT_EQ(press.view, VIEW);
  EXPECT_EQ(press.dx, 0);
  WindowPoint pressed = windowOf(press.pos);
  EXPECT_NEAR(pressed.x, 100, 1e-6);
  EXPECT_NEAR(pressed.y, 100, 1e-6);
  EXPECT_EQ(calls[3].event.dx, 30);
  EXPECT_EQ(calls[3].event.dy, -10);
  // Offsets count from the press, not from the previous step: 95 - 100 is -5, where a step from
  // 130 would give -35.
  EXPECT_EQ(calls[4].event.dx, -5);
  EXPECT_EQ(calls[4].event.dy, 4);
}

// The press at x 103 is 3 pixels from handle 0 and 1 pixel from handle 1, so index 1 is grabbed,
// whose number is 2.
TEST_F(MouseTest, NearestHandleGetsStartAndEachStepAnAdjustWithThePointersWorldPoint) {
  fakeInstance({false, {{{100, 100}, 1}, {{104, 100}, 2}, {{200, 200}, 3}}});
  EXPECT_EQ(mouse.press(VIEW, 103, 100), Grab::Handle);
  EXPECT_EQ(mouse.grabbedHandle(), 1);
  mouse.dragTo(110, 105);
  mouse.release();
  ASSERT_EQ(names(calls), "down0 start0 adjust0 up0 ");
  const Call &step = calls[2];
  EXPECT_EQ(step.index, 1);
  EXPECT_EQ(step.event.dx, 7);
  EXPECT_EQ(step.event.dy, 5);
  WindowPoint pointer = windowOf(step.event.pos);
  EXPECT_NEAR(pointer.x, 110, 1e-6);
  EXPECT_NEAR(pointer.y, 105, 1e-6);
}

TEST_F(MouseTest, PicksWithinSixPixelsAndBreaksTiesByNumberThenInstance) {
  const FakeOverlay onePointed{false, {{{100, 100}, 1}}};
  struct Case {
    const char *name;
    std::vector<FakeOverlay> overlays;
    int instance, handle;  // expected grab, -1 for none
  } cases[] = {
      {"just within reach", {{false, {{{105.9, 100}, 1}}}}, 0, 0},
      {"just out of reach", {{false, {{{106.1, 100}, 1}}}}, -1, -1},
      {"nearer wins over a higher number", {{false, {{{101, 100}, 1}, {{102, 100}, 9}}}}, 0, 0},
      {"equal distance: the higher number", {{false, {{{100, 100}, 5}, {{100, 100}, 2}}}}, 0, 0},
      {"a full tie: the later instance", {onePointed, onePointed}, 1, 0},
      {"a refused handle is passed over", {{false, {{{100, 100}, -1}, {{103, 100}, 1}}}}, 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from no instances so that its overlays are numbered from 0 again, as the
    // expected indices assume.
    host.destroyAllInstances();
    instanceOf.clear();
    fakes.clear();
    for (const FakeOverlay &overlay : c.overlays) fakeInstance(overlay);
    EXPECT_EQ(mouse.press(VIEW, 100, 100), c.instance < 0 ? Grab::Nothing : Grab::Handle);
    EXPECT_EQ(mouse.grabbedInstance(), c.instance);
    EXPECT_EQ(mouse.grabbedHandle(), c.handle);
    // The mouse is shared by all cases, and a press while the button is still down throws.
    mouse.release();
  }
}

TEST_F(MouseTest, RefusesASecondPressAndHandlesTheOverlayDoesNotOffer) {
  fakeInstance({false, {{{100, 100}, -1}}});
  EXPECT_FALSE(mouse.handlePoint(0, VIEW, 0));
  // This press grabs nothing but still holds the button down, which is enough for the next one to
  // be refused.
  mouse.press(VIEW, 10, 10);
  EXPECT_THROW(mouse.press(VIEW, 10, 10), std::logic_error);
}

TEST_F(MouseTest, ReleaseRedrawsEveryViewportWithTheGesturesResult) {
  auto *bank = newBank();
  EXPECT_EQ(mouse.displayList(VIEW).size(), 0u);
  mouse.redrawAll();
  const std::size_t expanded = mouse.displayList(VIEW).size();
  EXPECT_GT(expanded, 0u);

  // Written straight into the bank, so the stored display lists stay expanded until the release
  // redraws them.
  bank->collapsed = 1;  // as if the gesture collapsed it
  mouse.click(VIEW, {700, 500});
  for (int view = 0; view < host.viewports().count(); ++view) {
    EXPECT_EQ(mouse.displayList(view).view(), view);
    EXPECT_GT(mouse.displayList(view).size(), 0u);
  }
  EXPECT_NE(mouse.displayList(VIEW).size(), expanded);
  // The count itself is the first index past the last viewport.
  EXPECT_THROW(mouse.displayList(host.viewports().count()), std::out_of_range);
}

// ---- Through the built module ---------------------------------------------------------

// Exact label widths for one test.
struct FixedCharWidth {
  // The width is a global setting. The destructor puts it back to 0 even when a failed ASSERT
  // leaves the test early.
  explicit FixedCharWidth(int pixels) { simhost::setFixedCharWidth(pixels); }
  ~FixedCharWidth() { simhost::setFixedCharWidth(0); }
};

TEST(MouseThroughTheModule, KnobDragMovesTheObjectInTheNextRender) {
  FixedCharWidth widths(fixture::GLYPH_WIDTH);
  // Declared before the host, so it is destroyed after it and the module's code outlives the
  // instances that call it.
  auto module = simhost::LoadedModule::load(ZORVO_MODULE_PATH);
  simhost::Host host;
  ASSERT_EQ(host.activateServers(module->servers("zorvo_Sliders")), AFUNC_OK);
  host.scene().addObject("Box");
  ChannelId positionX = host.scene().findChannel("Box/Position.X");
  const int index = host.createInstance();
  auto *bank = static_cast<sliders::SliderBank *>(host.instanceData(index));
  // The user adds the channel in the module's panel and widens its range.
  host.panels().queue({simhost::user::Pick{"All Channels", positionX},
                       simhost::user::Enter{"Range Min", -4},
                       simhost::user::Enter{"Range Max", 4}});
  // The queued actions are played while the panel is open, so they have to be queued before this
  // call.
  ASSERT_EQ(host.openOptions(index), nullptr);
  ASSERT_EQ(bank->count, 1);
  host.setTime(0.5);

  simhost::Mouse mouse(host);
  mouse.redrawAll();
  WindowPoint resize = fixture::panelPoint(mouse, host, index, VIEW, simhost::PanelPart::Resize);
  mouse.drag(VIEW, resize, {resize.x + 144, resize.y});
  ASSERT_EQ(bank->width, 400);
  simhost::Picture before = simhost::renderViewport(host, VIEW);
  WindowPoint knob = fixture::sliderPoint(mouse, host, index, VIEW, 0, SliderPart::Knob);
  // Rounded to whole pixels; the expected value is computed from this dx, not from the exact
  // quarter.
  const int dx = static_cast<int>(std::lround(bank->trackLength / 4));
  EXPECT_EQ(mouse.drag(VIEW, knob, {knob.x + dx, knob.y}), Grab::Handle);

  // The range -4 to 4 spans 8 units over the track. With a track of 200 pixels, dx is 50 and ratio
  // 0.04, so the main term is 2 and the small one 2 / 200, giving 2.01.
  const double ratio = 8 / bank->trackLength;
  const double expected = dx * ratio / bank->trackLength + dx * ratio;
  const simhost::Envelope &curve = *host.scene().envelope(host.scene().channelEnvelope(positionX));
  ASSERT_EQ(curve.keys().size(), 1u);
  EXPECT_EQ(curve.keys()[0].time, 0.5);
  EXPECT_DOUBLE_EQ(curve.evaluate(0.5), expected);
  EXPECT_GT(expected, 1.5);  // the box leaves its old place entirely

  simhost::Picture after = simhost::renderViewport(host, VIEW);
  // Both places must change: the box uncovers the background at 0 and covers it at the new
  // position.
  for (double x : {0.0, expected}) {
    SCOPED_TRACE(x);
    const double centre[3] = {x, 0.5, 0};
    double window[3] = {0, 0, 0};
    ASSERT_TRUE(host.viewports().project(VIEW, centre, window));
    const int px = static_cast<int>(window[0]), py = static_cast<int>(window[1]);
    EXPECT_NE(before.pixel(px, py), after.pixel(px, py)) << "at " << px << ", " << py;
  }
}

}  // namespace
