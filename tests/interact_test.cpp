// The overlay's handles and drags, driven through the host's mouse: banks
// made by the host's instance table, drawn into the host's viewports, then
// pressed, dragged and released at the window points of their handles.
#include "overlay/interact.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "bank/binding.h"
#include "fixture.h"
#include "handle_points.h"
#include "simhost/host/mouse.h"

namespace {

using simhost::Grab;
using simhost::PanelPart;
using simhost::SliderPart;
using simhost::WindowPoint;
using sliders::SliderBank;
using Texts = std::vector<std::string>;

constexpr int VIEW = 0;  // the large perspective view
constexpr double NEAR = 1e-6;

// The bank's layout in these tests: labels "Cube:Position.X" are 15
// characters of 6 pixels, so trackX = 40 + 20 + 90 and trackLength =
// 500 - 40 - 90 - 90.
constexpr double BANK_X = 40, BANK_Y = 60, BANK_WIDTH = 500;
constexpr double TRACK_X = 150, TRACK_LENGTH = 280, TRACK_END = TRACK_X + TRACK_LENGTH;

// The helpers that read handles or aim the mouse work on instance 0. A test that makes several
// banks in a loop therefore destroys the old ones first; otherwise it would go on pressing the
// first bank while checking the newest.
class InteractTest : public fixture::ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    scene().addObject("Cube");
  }

  // A bank with one slider per channel path, placed at (40, 60), 500 pixels
  // wide and drawn once, as the host draws before the user can press.
  SliderBank *bankWith(const Texts &paths) {
    SliderBank *bank = newBank();
    for (const std::string &path : paths) sliders::addChannel(bank, channel(path));
    bank->x = BANK_X;
    bank->y = BANK_Y;
    bank->width = BANK_WIDTH;
    mouse.redrawAll();
    return bank;
  }

  simhost::Envelope &envelope(const std::string &path) {
    return *scene().envelope(scene().channelEnvelope(channel(path)));
  }

  // A fresh bank holding one slider on "Cube/Position.X" with the given
  // range, the channel's curve cut back to 0.5 at time 0.
  SliderBank *cubeXBank(double rangeMin, double rangeMax, bool unclamped) {
    host.destroyAllInstances();
    simhost::Envelope &curve = envelope("Cube/Position.X");
    // The curve belongs to the scene and outlives the bank, so keys written by the previous case
    // have to go. The one key left lies at the current time, which lets a drag change it without
    // depending on auto-key.
    curve.clear();
    curve.set(0, 0.5);
    SliderBank *bank = bankWith({"Cube/Position.X"});
    bank->entries[0].rangeMin = rangeMin;
    bank->entries[0].rangeMax = rangeMax;
    // Added to the flags the bank was created with, so the other settings stay as they were.
    if (unclamped) bank->flags |= sliders::BANK_UNCLAMPED;
    return bank;
  }

  EnvelopeId envelopeId(const std::string &path) { return scene().channelEnvelope(channel(path)); }

  OverlayFuncs &overlay() { return host.instance(0).overlay; }

  // Window x, y and depth of handle i of the first bank, as the host sees it.
  std::vector<double> handleWindow(int i) {
    ToolEvent event{};
    event.view = VIEW;
    double world[3] = {0, 0, 0}, window[3] = {0, 0, 0};
    // The overlay answers i + 1 for a handle it placed and -1 for an index outside its count. The
    // position comes back in world space, hence the projection below before it can be compared
    // with pixels.
    EXPECT_EQ(overlay().handle(host.instanceData(0), &event, i, world), i + 1);
    host.viewports().project(VIEW, world, window);
    return {window[0], window[1], window[2]};
  }

  WindowPoint knob(int slider) {
    return fixture::sliderPoint(mouse, host, 0, VIEW, slider, SliderPart::Knob);
  }
  WindowPoint panel(PanelPart part) { return fixture::panelPoint(mouse, host, 0, VIEW, part); }

  // Presses at a point and drags through the given horizontal offsets from it.
  Grab dragThrough(WindowPoint from, const std::vector<double> &offsets) {
    // Offsets count from the press point and not from the previous step: {10, 40} ends 40 pixels
    // to the right, not 50. The number of steps still matters, because the first one enters the
    // drag's base value.
    Grab grabbed = mouse.press(VIEW, from.x, from.y);
    for (double dx : offsets) mouse.dragTo(from.x + dx, from.y);
    mouse.release();
    return grabbed;
  }

  // The host is a member of the base class, so it is constructed before the mouse that is built on
  // it and destroyed after it.
  simhost::Mouse mouse{host};
};

// ---- Handles ------------------------------------------------------------------------

TEST_F(InteractTest, OffersThreeHandlesPerSliderAndFourPanelHandles) {
  for (const Texts &paths : {Texts{}, Texts{"Cube/Position.X", "Cube/Position.Y"}}) {
    SCOPED_TRACE(paths.size());
    host.destroyAllInstances();
    SliderBank *bank = bankWith(paths);
    ToolEvent event{};
    // The host's decoder works the number out from count and flags alone, which gives the
    // overlay's answer something independent to agree with: 4 for the empty bank, 2 * 3 + 4 = 10
    // for two sliders.
    const int handles = simhost::HandleMap(bank->count, bank->flags).count();
    EXPECT_EQ(handles, paths.size() == 0 ? 4 : 10);
    EXPECT_EQ(overlay().count(bank, &event), handles);
    double pos[3] = {7, 7, 7};
    EXPECT_EQ(overlay().handle(bank, &event, handles - 1, pos), handles);
    for (int outside : {handles, -1}) {
      // The 7s are a marker: a refused index must leave the caller's position as it was.
      double untouched[3] = {7, 7, 7};
      EXPECT_EQ(overlay().handle(bank, &event, outside, untouched), -1);
      EXPECT_EQ(untouched[0], 7);
    }
  }
}

TEST_F(InteractTest, HandlesSitOnTheRowLinesAndTheTitleIconCentres) {
  SliderBank *bank = bankWith({"Cube/Position.X", "Cube/Position.Y"});
  ASSERT_EQ(bank->trackX, TRACK_X);
  ASSERT_EQ(bank->trackLength, TRACK_LENGTH);
  // Set after the draw on purpose: a knob's place follows the entry's present value and needs no
  // new draw.
  bank->entries[0].value = 0.5;
  bank->entries[1].value = 0;
  // Rows are 20 pixels apart, at y 96 and 116. Half of the 280 pixel track is 140, so the first
  // knob lies at 150 + 140 - 4 = 286. The title icons share y = 60 + 8 = 68 and have depth 0
  // instead of the rows' 0.03.
  struct Case {
    int index;
    double x, y, depth;
  } cases[] = {
      {0, TRACK_X + 140 - 4, 96, 0.03},  // knob at mid-range: its left edge
      {1, TRACK_END + 14, 96, 0.03},     // previous key
      {2, TRACK_END + 29, 96, 0.03},     // next key
      {3, TRACK_X, 116, 0.03},           // knob at rangeMin: held at trackX, not trackX - 4
      {6, 40 + 500 - 8, 68, 0},          // resize
      {7, 40 + 8, 68, 0},                // move
      {8, 40 + 500 - 24, 68, 0},         // collapse
      {9, 40 + 500 - 40, 68, 0},         // graph editor
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.index);
    std::vector<double> window = handleWindow(c.index);
    EXPECT_NEAR(window[0], c.x, NEAR);
    EXPECT_NEAR(window[1], c.y, NEAR);
    EXPECT_NEAR(window[2], c.depth, NEAR);
  }
}

TEST_F(InteractTest, KnobIsHeldOnTheTrackAndAnEmptyRangeSitsOnTheTopEdge) {
  SliderBank *bank = bankWith({"Cube/Position.X"});
  // A value of 3 is held at the track's end, 430 - 4 = 426, and -3 at its start, 150. When the
  // maximum is not above the minimum there is no proportion to work with, and the handle goes to
  // the window's top edge, y 0, at depth 0.
  struct Case {
    const char *name;
    double rangeMin, rangeMax, value;
    double x, y, depth;
  } cases[] = {
      {"above the range", 0, 1, 3, TRACK_END - 4, 96, 0.03},
      {"below the range", 0, 1, -3, TRACK_X, 96, 0.03},
      {"empty range", 0.5, 0.5, 0.5, TRACK_X, 0, 0},
      {"inverted range", 1, 0, 0.5, TRACK_X, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    bank->entries[0].rangeMin = c.rangeMin;
    bank->entries[0].rangeMax = c.rangeMax;
    bank->entries[0].value = c.value;
    std::vector<double> window = handleWindow(0);
    EXPECT_NEAR(window[0], c.x, NEAR);
    EXPECT_NEAR(window[1], c.y, NEAR);
    EXPECT_NEAR(window[2], c.depth, NEAR);
  }
}

// ---- Knob drags ---------------------------------------------------------------------

// The value a knob drag gives: the first step's distance enters the base
// divided by the track length once more.
double dragged(double base, double range, double firstDx, double dx) {
  // One pixel is worth range / 280. From 0.3 with a range of 1, a single step of 28 pixels gives
  // 0.3 + 28 / 280 / 280 + 28 / 280, about 0.400357. Tests with several steps must pass the first
  // offset and the last one separately.
  double ratio = range / TRACK_LENGTH;
  return base + firstDx * ratio / TRACK_LENGTH + dx * ratio;
}

TEST_F(InteractTest, KnobDragKeysTheChannelAtTheCurrentTime) {
  // The four combinations of auto-key and a key already at the current time; a drag is written
  // when at least one of the two holds.
  struct Case {
    const char *name;
    bool autoKey, keyAtTime;
    bool written;
  } cases[] = {
      {"auto-key creates a key", true, false, true},
      {"a key there is changed without auto-key", false, true, true},
      {"a key there is changed, not doubled, with auto-key", true, true, true},
      {"neither writes nothing", false, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    host.destroyAllInstances();
    simhost::Envelope &curve = envelope("Cube/Position.X");
    curve.clear();
    curve.set(0, 0.2);
    curve.set(2, 0.6);
    if (c.keyAtTime) curve.set(1, 0.3);
    SliderBank *bank = bankWith({"Cube/Position.X"});
    host.setTime(1);
    // Assigned and not added, so an auto-key setting from the bank's creation cannot decide the
    // case.
    bank->flags = c.autoKey ? sliders::BANK_AUTOKEY : 0;
    // Read before the drag, since the drag's key changes what the curve gives at this time.
    const double before = curve.evaluate(1);
    const std::size_t keysBefore = curve.keys().size();

    EXPECT_EQ(dragThrough(knob(0), {28}), Grab::Handle);

    // When nothing may be written, the slider's value must end at the curve's value again and not
    // stay where the mouse left it.
    const double expected = c.written ? dragged(before, 1, 28, 28) : before;
    EXPECT_DOUBLE_EQ(bank->entries[0].value, expected);
    EXPECT_DOUBLE_EQ(curve.evaluate(1), expected);
    // The curve grows by one key just when the drag is written and no key was there; otherwise the
    // existing key is changed in place.
    EXPECT_EQ(curve.keys().size(), keysBefore + (c.written && !c.keyAtTime ? 1 : 0));
    if (c.written) {
      EXPECT_GE(curve.find(1), 0);
    }
    // Holds in the case that writes nothing too, because the press alone marks the bank.
    EXPECT_EQ(bank->dirty, 1);
  }
}

TEST_F(InteractTest, KnobTakesItsValueFromTheEnvelopeOnceAndFollowsTheFirstStepsBase) {
  simhost::Envelope &curve = envelope("Cube/Position.X");
  curve.set(0, 0.25);
  SliderBank *bank = bankWith({"Cube/Position.X", "Cube/Position.Y"});
  bank->entries[0].value = 0.9;  // stale: the first drag reads the envelope instead

  // The first step of 10 enters the base and the last offset of 40 sets the distance: 0.25 + 10 /
  // 280 / 280 + 40 / 280, about 0.392985.
  dragThrough(knob(0), {10, 40});
  const double afterFirstDrag = dragged(0.25, 1, 10, 40);
  EXPECT_DOUBLE_EQ(bank->entries[0].value, afterFirstDrag);
  EXPECT_DOUBLE_EQ(curve.evaluate(0), afterFirstDrag);
  EXPECT_TRUE(bank->entries[0].flags & sliders::ENTRY_CAPTURED);
  EXPECT_EQ(bank->selected, 0);

  // Captured once: a later drag starts from the slider's value, not the envelope's.
  curve.set(0, 0.05);
  // Starting from 0.392985 this ends at about 0.342806; a drag that read the envelope again would
  // start from 0.05 and end near 0.
  dragThrough(knob(0), {-14});
  EXPECT_DOUBLE_EQ(bank->entries[0].value, dragged(afterFirstDrag, 1, -14, -14));
}

TEST_F(InteractTest, KnobPinsAtTheRangeEndsUnlessUnclamped) {
  // 200 pixels are worth 200 / 280 = 0.714, so the drag reaches for about 1.2168 and is cut to 1
  // unless the bank is unclamped. An equal range makes a pixel worth nothing: clamping still pulls
  // 0.5 to the range's single value 0.25, and without clamping 0.5 stays.
  struct Case {
    const char *name;
    double rangeMin, rangeMax;
    bool unclamped;
    double dx, expected;
  } cases[] = {
      {"past the end", 0, 1, false, 200, 1},
      {"past the start", 0, 1, false, -200, 0},
      {"past the end, unclamped", 0, 1, true, 200, dragged(0.5, 1, 200, 200)},
      {"past the start, unclamped", 0, 1, true, -200, dragged(0.5, 1, -200, -200)},
      {"equal range", 0.25, 0.25, false, 60, 0.25},
      {"equal range, unclamped", 0.25, 0.25, true, 60, 0.5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SliderBank *bank = cubeXBank(c.rangeMin, c.rangeMax, c.unclamped);
    const simhost::Envelope &curve = envelope("Cube/Position.X");

    EXPECT_EQ(dragThrough(knob(0), {c.dx}), Grab::Handle);
    EXPECT_DOUBLE_EQ(bank->entries[0].value, c.expected);
    EXPECT_DOUBLE_EQ(curve.evaluate(0), c.expected);
  }
}

// A range wider than the largest double: the knob's handle stays on the
// track and a drag keys finite values, pinned at the range's ends; a drag
// whose value would leave the doubles keys nothing.
TEST_F(InteractTest, WidestRangeDragsWithFiniteHandlesAndValues) {
  constexpr double HUGE_VALUE = 1e308;
  // Divided before it is doubled: the full width, 2e308, does not fit in a double and would become
  // infinity. The result is about 7.14e305 per pixel.
  constexpr double PER_PIXEL = HUGE_VALUE / TRACK_LENGTH * 2;
  // 14 pixels are worth about 1e307, which fits. 300 pixels come to 2.1e308, more than a double
  // holds, and must still end at the range's maximum. Unclamped, 2000 pixels have no end to stop
  // at, so the curve and the slider keep 0.5.
  struct Case {
    const char *name;
    bool unclamped;
    double dx, expected;
  } cases[] = {
      {"a few pixels", false, 14, 0.5 + 14 * PER_PIXEL / TRACK_LENGTH + 14 * PER_PIXEL},
      {"past the end", false, 300, HUGE_VALUE},
      {"past the start", false, -250, -HUGE_VALUE},
      {"past the doubles, unclamped", true, 2000, 0.5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SliderBank *bank = cubeXBank(-HUGE_VALUE, HUGE_VALUE, c.unclamped);
    const simhost::Envelope &curve = envelope("Cube/Position.X");

    EXPECT_EQ(dragThrough(knob(0), {c.dx}), Grab::Handle);
    EXPECT_DOUBLE_EQ(curve.evaluate(0), c.expected);
    EXPECT_DOUBLE_EQ(bank->entries[0].value, c.expected);
    // Read after the drag, so the knob is placed from the extreme value just written and must
    // still lie between 150 and 430.
    const std::vector<double> handle = handleWindow(0);
    for (double coordinate : handle) EXPECT_TRUE(std::isfinite(coordinate));
    EXPECT_GE(handle[0], TRACK_X);
    EXPECT_LE(handle[0], TRACK_END);
  }
}

// A range typed as infinite or NaN never turns a drag into a key that is no number.
TEST_F(InteractTest, KnobNeverKeysAValueThatIsNoFiniteNumber) {
  const double infinity = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char *name;
    double rangeMin, rangeMax;
    bool unclamped;
  } cases[] = {
      {"infinite range end, unclamped", -infinity, 1, true},
      {"NaN range", nan, nan, false},
      {"NaN range end", 0, nan, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    cubeXBank(c.rangeMin, c.rangeMax, c.unclamped);
    const simhost::Envelope &curve = envelope("Cube/Position.X");

    // With an infinite range a step of 0 scales to NaN and a step of 40 to infinity, so the
    // offsets try both kinds of value that is no finite number, and then the other direction.
    dragThrough(knob(0), {0, 40, -300});
    // Asserted because the next line reads the first key, which must exist.
    ASSERT_EQ(curve.keys().size(), 1u);
    EXPECT_EQ(curve.keys()[0].value, 0.5);
  }
}

TEST_F(InteractTest, SliderWithoutChannelIgnoresItsHandles) {
  SliderBank *bank = bankWith({"Cube/Position.X", "Cube/Position.Y"});
  // Deleted after the bank was made: the slider stays in its row and its channel pointer becomes
  // null, which the next line makes sure of before the drags.
  scene().deleteChannel(channel("Cube/Position.X"));
  ASSERT_EQ(bank->entries[0].channel, nullptr);
  ASSERT_EQ(bank->selected, 1);
  const double value = bank->entries[0].value;

  // The handles are still offered and the press still takes them, hence Grab::Handle, but the
  // value, the capture flag, the selection and the host's commands stay as they were.
  for (SliderPart part : {SliderPart::Knob, SliderPart::PrevKey, SliderPart::NextKey}) {
    WindowPoint at = fixture::sliderPoint(mouse, host, 0, VIEW, 0, part);
    EXPECT_EQ(dragThrough(at, {30}), Grab::Handle);
  }
  EXPECT_EQ(bank->entries[0].value, value);
  EXPECT_FALSE(bank->entries[0].flags & sliders::ENTRY_CAPTURED);
  EXPECT_EQ(bank->selected, 1);
  EXPECT_TRUE(host.commands.empty());
}

// ---- Key buttons and frames -------------------------------------------------------------

TEST_F(InteractTest, KeyButtonsGoToTheNearestKeyBeforeOrAfterTheTime) {
  // The keys lie at 1 and 2, which are frames 30 and 60 at 30 frames per second. The search is
  // strict, so from time 2 the previous key is the one at 1. With no key on that side no command
  // is sent and the time stays.
  struct Case {
    double time;
    SliderPart button;
    Texts commands;
    double timeAfter;
  } cases[] = {
      {0.5, SliderPart::PrevKey, {}, 0.5},  // before the first key
      {1, SliderPart::PrevKey, {}, 1},      // on the first key
      {1.5, SliderPart::PrevKey, {"GoToFrame 30"}, 1},
      {2, SliderPart::PrevKey, {"GoToFrame 30"}, 1},
      {3, SliderPart::PrevKey, {"GoToFrame 60"}, 2},  // after the last key: the last
      {0.5, SliderPart::NextKey, {"GoToFrame 30"}, 1},
      {1, SliderPart::NextKey, {"GoToFrame 60"}, 2},
      {2, SliderPart::NextKey, {}, 2},  // on the last key
      {3, SliderPart::NextKey, {}, 3},  // after the last key
  };
  simhost::Envelope &curve = envelope("Cube/Position.X");
  curve.set(1, 0.1);
  curve.set(2, 0.2);
  SliderBank *bank = bankWith({"Cube/Position.X"});
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.time) +
                 (c.button == SliderPart::PrevKey ? " previous" : " next"));
    host.setTime(c.time);
    host.commands.clear();
    EXPECT_EQ(mouse.click(VIEW, fixture::sliderPoint(mouse, host, 0, VIEW, 0, c.button)),
              Grab::Handle);
    EXPECT_EQ(host.commands, c.commands);
    EXPECT_DOUBLE_EQ(host.time(), c.timeAfter);
    // The bank must have been evaluated at the time the click ended on, so its values belong to
    // the new frame.
    EXPECT_DOUBLE_EQ(bank->evalTime, c.timeAfter);
  }
}

TEST_F(InteractTest, NextKeyButtonRoundsTheKeysTimeToItsFrame) {
  // At 25 frames per second the key at 1.6 is frame 40, and going to that frame brings the time
  // back to 40 / 25 = 1.6.
  host.setFps(25);
  envelope("Cube/Position.X").set(1.6, 0.1);
  bankWith({"Cube/Position.X"});
  mouse.click(VIEW, fixture::sliderPoint(mouse, host, 0, VIEW, 0, SliderPart::NextKey));
  EXPECT_EQ(host.commands, Texts{"GoToFrame 40"});
  EXPECT_DOUBLE_EQ(host.time(), 1.6);
}

TEST_F(InteractTest, GoToTimeRoundsHalfUpAndHoldsFramesWithinInt) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  // At 30 frames per second 0.05 is frame 1.5, which goes up to 2. Converting a double outside the
  // range of int is undefined in C++, so huge and infinite times are held at the ends of int
  // before the conversion, and NaN becomes frame 0.
  struct Case {
    double fps, time;
    const char *command;
  } cases[] = {
      {25, 1.6, "GoToFrame 40"},
      {30, -0.5, "GoToFrame -14"},
      {30, 0.05, "GoToFrame 2"},
      {30, 1e300, "GoToFrame 2147483647"},
      {30, -1e300, "GoToFrame -2147483648"},
      {30, inf, "GoToFrame 2147483647"},
      {30, -inf, "GoToFrame -2147483648"},
      {30, std::nan(""), "GoToFrame 0"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.command);
    host.setFps(c.fps);
    host.commands.clear();
    EXPECT_EQ(sliders::goToTime(c.time), 1);
    EXPECT_EQ(host.commands, Texts{c.command});
  }
}

TEST_F(InteractTest, CommandsAreSkippedWithoutTheCommandServiceAndFramesCountAt30WithoutSceneInfo) {
  // The rate of 25 is set to be ignored: without the scene service time 1 becomes frame 30, not
  // 25.
  host.setFps(25);
  host.setServiceMissing(SERVICE_SCENE);
  EXPECT_EQ(sliders::goToTime(1), 1);
  EXPECT_EQ(host.commands, Texts{"GoToFrame 30"});

  // Both functions then return 0, which a caller can tell from the 1 of a command that was sent.
  host.setServiceMissing(SERVICE_COMMANDS);
  host.commands.clear();
  EXPECT_EQ(sliders::goToTime(1), 0);
  EXPECT_EQ(sliders::addToGraphEditor(envelopeId("Cube/Position.X"), 1), 0);
  EXPECT_TRUE(host.commands.empty());
}

TEST_F(InteractTest, GraphEditorListWritesTheIdentifierAsASigned32BitNumber) {
  // A null envelope is refused with -1, a different answer from the 0 for a missing command
  // service.
  EXPECT_EQ(sliders::addToGraphEditor(nullptr, 1), -1);
  // The identifier is made from a bare number, as its value is what goes into the command:
  // 0xFFFFFFFE read as a signed 32-bit number is -2.
  auto envelope = reinterpret_cast<EnvelopeId>(static_cast<uintptr_t>(0xFFFFFFFEu));
  EXPECT_EQ(sliders::addToGraphEditor(envelope, 1), 1);
  EXPECT_EQ(host.commands, Texts{"GE_SetEnvID -2 1"});
}

// ---- Panel handles ----------------------------------------------------------------------

TEST_F(InteractTest, GraphButtonOpensEverySlidersEnvelopeInOrder) {
  const Texts paths = {"Cube/Position.X", "Cube/Position.Y", "Cube/Position.Z"};
  struct Case {
    const char *name;
    int unbound;  // slider whose channel is deleted, or -1
  } cases[] = {{"all bound", -1}, {"first unbound", 0}, {"middle unbound", 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    host.destroyAllInstances();
    // The previous case may have deleted a channel, so the scene starts afresh, and the object
    // that SetUp added has to be added again.
    host.resetScene();
    scene().addObject("Cube");
    bankWith(paths);
    std::vector<EnvelopeId> expected;
    Texts commands;
    for (int s = 0; s < 3; ++s) {
      if (s == c.unbound) continue;
      EnvelopeId id = envelopeId(paths[s]);
      expected.push_back(id);
      // Slider 0 reaches the graph editor without a command and the later ones through
      // GE_SetEnvID. This goes by the slider's place and not by which is the first bound one: with
      // slider 0 unbound, sliders 1 and 2 both send a command.
      if (s > 0)
        commands.push_back("GE_SetEnvID " + std::to_string(reinterpret_cast<uintptr_t>(id)) + " 1");
    }
    // Deleted after the bank and the expected identifiers were made, so the slider keeps its place
    // in the bank but has no envelope to open.
    if (c.unbound >= 0) scene().deleteChannel(channel(paths[c.unbound]));
    host.graphEditor.clear();
    host.commands.clear();

    EXPECT_EQ(mouse.click(VIEW, panel(PanelPart::Graph)), Grab::Handle);
    EXPECT_EQ(host.graphEditor, expected);
    EXPECT_EQ(host.commands, commands);
  }
}

TEST_F(InteractTest, GraphButtonOfAnEmptyBankIssuesNothing) {
  bankWith({});
  EXPECT_EQ(mouse.click(VIEW, panel(PanelPart::Graph)), Grab::Handle);
  EXPECT_TRUE(host.graphEditor.empty());
  EXPECT_TRUE(host.commands.empty());
}

TEST_F(InteractTest, ResizeFollowsTheDragFromItsStartWidthDownTo256) {
  SliderBank *bank = bankWith({"Cube/Position.X"});
  WindowPoint grip = panel(PanelPart::Resize);
  ASSERT_EQ(mouse.press(VIEW, grip.x, grip.y), Grab::Handle);
  // The width is the width at the press plus the offset: 500 - 100 = 400 here, and later 500 + 50
  // = 550, not 400 + 50. An offset of 0 is the exception and keeps the last width instead of
  // returning to 500.
  mouse.dragTo(grip.x - 100, grip.y + 30);
  EXPECT_EQ(bank->width, 400);  // dy is ignored
  mouse.dragTo(grip.x, grip.y);
  EXPECT_EQ(bank->width, 400);  // dx 0 leaves the width
  mouse.dragTo(grip.x + 50, grip.y);
  EXPECT_EQ(bank->width, 550);
  mouse.dragTo(grip.x - 1000, grip.y);
  EXPECT_EQ(bank->width, 256);
  mouse.release();
  // The track is laid out again by the draw after the drag; at the smallest width 36 pixels are
  // left for it.
  EXPECT_EQ(bank->trackLength, 256 - 40 - 90 - 90);
}

TEST_F(InteractTest, OnePressOnCollapseTogglesOnceHoweverFarItDrags) {
  SliderBank *bank = bankWith({"Cube/Position.X"});
  // Four drag steps follow each press, and a toggle on every step would end where it began. The
  // bank has to change once per press: collapsed, expanded, collapsed.
  for (int expected : {1, 0, 1}) {
    EXPECT_EQ(dragThrough(panel(PanelPart::Collapse), {0, 1, 2, -2}), Grab::Handle);
    EXPECT_EQ(bank->collapsed, expected);
  }
  // The last pass leaves the bank collapsed, and its height is then the title strip alone.
  EXPECT_EQ(bank->height, 16);
}

TEST_F(InteractTest, CollapsedPanelKeepsEveryHandleWhereTheExpandedOneHasIt) {
  SliderBank *bank = bankWith({"Cube/Position.X", "Cube/Position.Y"});
  // Puts the second knob away from the track's start, so a handle placed without regard to its
  // value would be noticed.
  bank->entries[1].value = 0.75;
  std::vector<std::vector<double>> expanded;
  for (int i = 0; i < 10; ++i) expanded.push_back(handleWindow(i));

  mouse.click(VIEW, panel(PanelPart::Collapse));
  ASSERT_EQ(bank->collapsed, 1);
  ToolEvent event{};
  EXPECT_EQ(overlay().count(bank, &event), 10);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    // Compared exactly, without a tolerance, because collapsing must not change a single input of
    // the placement.
    EXPECT_EQ(handleWindow(i), expanded[i]);
  }
}

TEST_F(InteractTest, PanelMovesByTheDragAndStopsAtTheViewportEdge) {
  struct Case {
    const char *name;
    PanelPart handle;  // Move, or Resize to stand for a press in the title strip
    double dx, dy;
    Grab grab;
  } cases[] = {
      {"title strip", PanelPart::Resize, 30, 20, Grab::Panel},
      {"move handle", PanelPart::Move, 30, 20, Grab::Handle},
      {"title strip past the edges", PanelPart::Resize, 2000, 2000, Grab::Panel},
      {"move handle past the edges", PanelPart::Move, 2000, 2000, Grab::Handle},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    host.destroyAllInstances();
    SliderBank *bank = bankWith({"Cube/Position.X"});
    // A point 100 pixels into the title strip lies between the move icon and the icons on the
    // right, so the press takes the panel itself and not a handle.
    WindowPoint from = c.handle == PanelPart::Move ? panel(PanelPart::Move)
                                                   : WindowPoint{BANK_X + 100, BANK_Y + 8};
    EXPECT_EQ(mouse.press(VIEW, from.x, from.y), c.grab);
    mouse.dragTo(from.x + 5, from.y + 5);
    // The move is measured from the press, so the step of 5 before it is not added: the bank ends
    // 30 pixels further right, not 35.
    mouse.dragTo(from.x + c.dx, from.y + c.dy);
    const bool pastEdges = c.dx > 1000;
    // Past an edge the origin is set to the edge of the viewport drawn last.
    EXPECT_EQ(bank->x, pastEdges ? bank->viewWidth : BANK_X + c.dx);
    EXPECT_EQ(bank->y, pastEdges ? bank->viewHeight : BANK_Y + c.dy);
    mouse.release();
    if (pastEdges) {  // and the next draw pulls it back inside
      // The draw leaves 16 pixels of the panel inside the viewport, enough of the title strip to
      // take hold of it again.
      EXPECT_EQ(bank->x, bank->viewWidth - 16);
      EXPECT_EQ(bank->y, bank->viewHeight - 16);
    }
  }
}

TEST_F(InteractTest, EveryPressMarksTheBankDirty) {
  SliderBank *bank = bankWith({"Cube/Position.X"});
  EXPECT_EQ(overlay().dirty(bank), 0);
  // The point lies to the right of the panel, which ends at x = 540, so nothing is taken, and yet
  // the bank is marked.
  EXPECT_EQ(mouse.click(VIEW, {700, 500}), Grab::Nothing);
  EXPECT_EQ(overlay().dirty(bank), 1);
}

// The grab area's borders are strict; a viewport service that maps window
// points to equal world points makes them exact.
class ExactViewportTest : public InteractTest {
 protected:
  static int rect(int, int *left, int *top, int *width, int *height) {
    *left = *top = 0;
    *width = 800;
    *height = 600;
    return 1;
  }
  // Serves for both directions, window to world and back, so no rounding can push a point on the
  // border to one side of it.
  static int identity(int, const double from[3], double to[3]) {
    for (int i = 0; i < 3; ++i) to[i] = from[i];
    return 1;
  }
  // The fixture calls this before it activates the module, so the module meets this service from
  // the start.
  void registerServices() override { host.registerService(SERVICE_VIEWPORTS, &exactViewports); }
  ViewportInfo exactViewports{1, rect, identity, identity};
};

TEST_F(ExactViewportTest, PressOnTheGrabAreasBorderIsNotClaimed) {
  bankWith({"Cube/Position.X"});
  // The grab area runs from x 40 + 16 = 56 to 540 - 48 = 492 and from y 60 to 76, which leaves out
  // the move icon and the three icons on the right. A press exactly on one of its four borders
  // takes nothing, and half a pixel inside takes the panel.
  struct Case {
    double x, y;
    Grab grab;
  } cases[] = {
      {BANK_X + 16, BANK_Y + 8, Grab::Nothing},
      {BANK_X + 100, BANK_Y, Grab::Nothing},
      {BANK_X + 100, BANK_Y + 16, Grab::Nothing},
      {BANK_X + BANK_WIDTH - 48, BANK_Y + 8, Grab::Nothing},
      {BANK_X + 16.5, BANK_Y + 0.5, Grab::Panel},
      {BANK_X + BANK_WIDTH - 48.5, BANK_Y + 15.5, Grab::Panel},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    EXPECT_EQ(mouse.press(VIEW, c.x, c.y), c.grab);
    mouse.release();
  }
}

}  // namespace
