// The tool row of "Pose Tools": its place and handles, the tween strip,
// the pose clipboard and the typed "Value", driven through the host's
// mouse, display lists and panel as a user drives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank/binding.h"
#include "bank/clipboard.h"
#include "fixture.h"
#include "handle_points.h"
#include "overlay/icons.h"
#include "overlay/layout.h"
#include "panel_fixture.h"
#include "simhost/host/displaylist.h"
#include "simhost/host/mouse.h"
#include "tween_cases.h"

namespace {

using simhost::Grab;
using simhost::WindowPoint;
using sliders::BANK_POSE_TOOLS;

constexpr int VIEW = 0;
constexpr double BANK_X = 40, BANK_Y = 60, BANK_WIDTH = 300;
// Smile (a morph, percent), Rotation.H (an angle), Position.X (keyed
// before the time only), Position.Y (unbound once its channel is deleted).
const std::vector<std::string> PATHS = {"Cube/MorphGroup/Smile", "Cube/Rotation.H",
                                        "Cube/Position.X", "Cube/Position.Y"};
constexpr int SMILE = 0, TURN = 1, ONE_SIDED = 2, UNBOUND = 3;

class PoseToolsTest : public fixture::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    sliders::clearPoseClipboard();
    GroupId cube = scene().itemGroup(scene().findItem("Cube"));
    scene().addChannel(scene().addGroup(cube, "MorphGroup"), "Smile", CHANNEL_TYPE_PERCENT);
    for (const std::string &path : PATHS) addSlider(path.c_str());
    curve(SMILE).set(0, 0.2);
    curve(SMILE).set(2, 0.6);
    curve(TURN).set(0, 1.0);
    curve(TURN).set(2, -1.0);
    curve(ONE_SIDED).set(0, 0.5);
    scene().deleteChannel(channel(PATHS[UNBOUND]));
    bank->x = BANK_X;
    bank->y = BANK_Y;
    bank->width = BANK_WIDTH;
    host.setTime(1);
    mouse.redrawAll();
  }

  simhost::Envelope &curve(int slider) {
    return *scene().envelope(scene().channelEnvelope(channel(PATHS[slider])));
  }

  void setTools(bool on) {
    bank->flags = on ? bank->flags | BANK_POSE_TOOLS : bank->flags & ~BANK_POSE_TOOLS;
    mouse.redrawAll();
  }

  // The tool row's handles as the host's decoder numbers them.
  int toolHandle(int offset) const {
    return simhost::HandleMap(bank->count, bank->flags)
        .indexOf(static_cast<simhost::ToolPart>(offset))
        .value_or(-1);
  }
  WindowPoint toolPoint(int offset) {
    return fixture::pointOf(mouse, host, 0, VIEW, static_cast<simhost::ToolPart>(offset));
  }
  // The tween track's length, from the module's own layout.
  double trackLength() const { return sliders::tweenTrackLength(*bank); }

  double keyAt(int slider, double t) {
    int at = curve(slider).find(t);
    EXPECT_GE(at, 0) << PATHS[slider] << " at " << t;
    return at < 0 ? 0 : curve(slider).keys()[at].value;
  }

  simhost::Mouse mouse{host};
};

TEST_F(PoseToolsTest, TheRowAddsThreeHandlesAfterThePanelHandlesAndMovesTheRowsDown) {
  ToolEvent event{};
  const int before = host.instance(0).overlay.count(bank, &event);
  const WindowPoint knob = fixture::sliderPoint(mouse, host, 0, VIEW, 0, simhost::SliderPart::Knob);
  const double height = bank->height;
  setTools(true);
  EXPECT_EQ(host.instance(0).overlay.count(bank, &event), before + 3);
  EXPECT_NEAR(fixture::sliderPoint(mouse, host, 0, VIEW, 0, simhost::SliderPart::Knob).y,
              knob.y + 20, 1e-9);
  EXPECT_EQ(bank->height, height + 20);
  // Copy, paste, then the tween knob at the track's centre; all on the row's line.
  const double line = BANK_Y + 31;
  EXPECT_NEAR(toolPoint(0).x, BANK_X + 18, 1e-9);
  EXPECT_NEAR(toolPoint(1).x, BANK_X + 38, 1e-9);
  EXPECT_NEAR(toolPoint(2).x, BANK_X + sliders::TOOL_TRACK_LEFT + trackLength() / 2, 1e-9);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(toolPoint(i).y, line, 1e-9);

  // With the pose key shown, its handle comes first and the row's follow it.
  const int copy = toolHandle(0);
  bank->flags |= sliders::BANK_POSE_KEY;
  mouse.redrawAll();
  EXPECT_EQ(host.instance(0).overlay.count(bank, &event), before + 4);
  EXPECT_EQ(toolHandle(0), copy + 1);
  EXPECT_NEAR(toolPoint(0).x, BANK_X + 18, 1e-9);
}

TEST_F(PoseToolsTest, WithTheOptionOffNothingIsDrawnOrOfferedAndCollapsedTheRowIsHidden) {
  const simhost::DisplayList off = simhost::drawOverlays(host, VIEW);
  auto drawsCopy = [](const simhost::DisplayList &list) {
    for (const simhost::DrawCommand &c : list.commands())
      if (c.texturePixels == sliders::CopyPoseIcon.pixels) return true;
    return false;
  };
  EXPECT_FALSE(drawsCopy(off));
  setTools(true);
  EXPECT_TRUE(drawsCopy(simhost::drawOverlays(host, VIEW)));
  bank->collapsed = 1;
  EXPECT_FALSE(drawsCopy(simhost::drawOverlays(host, VIEW)));
  // A press on a hidden tool does nothing.
  EXPECT_EQ(mouse.click(VIEW, toolPoint(2)), Grab::Handle);
  EXPECT_EQ(curve(SMILE).keys().size(), 2u);
}

// At time 1, halfway between the keys at 0 and 2, auto-key off.
TEST_F(PoseToolsTest, ATweenDragKeysTheFractionBetweenTheNeighboursOfEveryTwoSidedSlider) {
  setTools(true);
  bank->flags &= ~sliders::BANK_AUTOKEY;
  const double track = trackLength();
  for (const fixture::TweenCase &c : fixture::TWEEN_CASES) {
    SCOPED_TRACE(c.name);
    bank->flags = c.unclamped ? bank->flags | sliders::BANK_UNCLAMPED
                              : bank->flags & ~sliders::BANK_UNCLAMPED;
    WindowPoint from = toolPoint(2);
    ASSERT_EQ(mouse.drag(VIEW, from, {from.x + (c.dragged - 0.5) * track, from.y}), Grab::Handle);
    double smile = 0.2 + 0.4 * c.keyed;
    if (!c.unclamped) smile = std::min(smile, 1.0);
    EXPECT_NEAR(keyAt(SMILE, 1), smile, 1e-12);
    EXPECT_NEAR(keyAt(TURN, 1), 1.0 - 2.0 * c.keyed, 1e-12);
    EXPECT_NEAR(bank->entries[SMILE].value, smile, 1e-12);
    EXPECT_EQ(curve(ONE_SIDED).keys().size(), 1u);  // no key after 1: untouched
    EXPECT_NEAR(toolPoint(2).x, from.x, 1e-9);            // the knob is back at the centre
    // The neighbours stay what they were: the next drag tweens between the same keys.
    EXPECT_EQ(curve(SMILE).keys().size(), 3u);
  }
}

// Counts the envelope calls that read keys or values: after a tween drag's
// start, its steps make none of them.
const EnvelopeFuncs *hostEnvelopes = nullptr;
int readingCalls = 0;
KeyId countedNextKey(EnvelopeId envelope, KeyId key) {
  ++readingCalls;
  return hostEnvelopes->nextKey(envelope, key);
}
double countedEvaluate(EnvelopeId envelope, double time) {
  ++readingCalls;
  return hostEnvelopes->evaluate(envelope, time);
}
int countedKeyGet(EnvelopeId envelope, KeyId key, int attribute, void *value) {
  ++readingCalls;
  return hostEnvelopes->keyGet(envelope, key, attribute, value);
}

class TweenWalkTest : public PoseToolsTest {
 protected:
  void registerServices() override {
    hostEnvelopes = static_cast<const EnvelopeFuncs *>(host.service(SERVICE_ENVELOPES));
    envelopes = *hostEnvelopes;
    envelopes.nextKey = countedNextKey;
    envelopes.evaluate = countedEvaluate;
    envelopes.keyGet = countedKeyGet;
    host.registerService(SERVICE_ENVELOPES, &envelopes);
  }
  EnvelopeFuncs envelopes{};
};

TEST_F(TweenWalkTest, AfterTheDragsStartEachStepOnlyWritesKeys) {
  setTools(true);
  const WindowPoint from = toolPoint(2);
  mouse.press(VIEW, from.x, from.y);
  mouse.dragTo(from.x + 1, from.y);  // the start: one walk of each envelope's keys
  EXPECT_GT(readingCalls, 0);
  readingCalls = 0;
  for (int dx = 2; dx < 40; dx += 5) mouse.dragTo(from.x + dx, from.y);
  EXPECT_EQ(readingCalls, 0);
  mouse.release();
  EXPECT_NEAR(keyAt(SMILE, 1), 0.2 + 0.4 * (0.5 + 37.0 / trackLength()), 1e-12);
}

// A host that never sent the release: the next grab still finds the
// neighbours around the new time.
TEST_F(PoseToolsTest, ANewGrabFindsTheNeighboursAfreshEvenWithoutARelease) {
  setTools(true);
  OverlayFuncs &overlay = host.instance(0).overlay;
  ToolEvent event{};
  overlay.start(bank, &event);
  overlay.adjust(bank, &event, toolHandle(2));  // at 1: Smile 0.4 between 0.2 and 0.6
  EXPECT_NEAR(keyAt(SMILE, 1), 0.4, 1e-12);
  host.setTime(0.5);
  overlay.start(bank, &event);
  overlay.adjust(bank, &event, toolHandle(2));  // at 0.5: between 0.2 (at 0) and 0.4 (at 1)
  EXPECT_NEAR(keyAt(SMILE, 0.5), 0.3, 1e-12);
  overlay.up(bank, &event);
}

TEST_F(PoseToolsTest, ClampedATweenHoldsValuesInTheSlidersRange) {
  setTools(true);
  curve(SMILE).set(2, 3.0);  // 300 percent, beyond Smile's 0..100
  WindowPoint from = toolPoint(2);
  mouse.drag(VIEW, from, {from.x + BANK_WIDTH, from.y});
  EXPECT_EQ(keyAt(SMILE, 1), 1.0);
}

TEST_F(PoseToolsTest, WhileDraggingTheRowShowsTheFractionBesideTheKnob) {
  setTools(true);
  WindowPoint from = toolPoint(2);
  mouse.press(VIEW, from.x, from.y);
  mouse.dragTo(from.x + trackLength() * 0.12, from.y);
  const simhost::DisplayList during = simhost::drawOverlays(host, VIEW);
  mouse.release();
  auto texts = [](const simhost::DisplayList &list) {
    std::vector<std::string> found;
    for (const simhost::DrawCommand &c : list.commands())
      if (c.op == simhost::DrawOp::Text && c.text.find('%') != std::string::npos &&
          c.text.find('.') == std::string::npos)
        found.push_back(c.text);
    return found;
  };
  EXPECT_EQ(texts(during), std::vector<std::string>{"62%"});
  EXPECT_TRUE(texts(mouse.displayList(VIEW)).empty());
}

TEST_F(PoseToolsTest, CopyRemembersThePoseAndPasteKeysItAtAnotherTime) {
  setTools(true);
  host.setTime(0);
  EXPECT_EQ(mouse.click(VIEW, toolPoint(0)), Grab::Handle);
  EXPECT_EQ(sliders::rememberedCount(), 3);  // the unbound slider has no channel
  EXPECT_EQ(curve(SMILE).keys().size(), 2u);
  host.setTime(3);
  EXPECT_EQ(mouse.click(VIEW, toolPoint(1)), Grab::Handle);
  EXPECT_EQ(keyAt(SMILE, 3), 0.2);
  EXPECT_EQ(keyAt(TURN, 3), 1.0);
  EXPECT_EQ(keyAt(ONE_SIDED, 3), 0.5);
}

// A value is held in the range once: in a range whose Min lies above its
// Max, one below Min is raised to Min and stays there.
TEST_F(PoseToolsTest, PasteHoldsTheValueInAnInvertedRangeOnce) {
  setTools(true);
  host.setTime(2);
  EXPECT_EQ(mouse.click(VIEW, toolPoint(0)), Grab::Handle);  // Rotation.H is -1 here
  bank->entries[TURN].rangeMin = 0;
  bank->entries[TURN].rangeMax = -0.5;
  for (uint32_t keyChanged : {sliders::BANK_KEY_CHANGED, 0u}) {
    SCOPED_TRACE(keyChanged);
    bank->flags = (bank->flags & ~sliders::BANK_KEY_CHANGED) | keyChanged;
    host.setTime(keyChanged ? 4 : 3);
    EXPECT_EQ(mouse.click(VIEW, toolPoint(1)), Grab::Handle);
    EXPECT_EQ(keyAt(TURN, keyChanged ? 4 : 3), 0.0);
  }
}

TEST_F(PoseToolsTest, PasteWithNothingCopiedChangesNothing) {
  setTools(true);
  EXPECT_EQ(mouse.click(VIEW, toolPoint(1)), Grab::Handle);
  EXPECT_EQ(curve(SMILE).keys().size(), 2u);
  EXPECT_EQ(curve(TURN).keys().size(), 2u);
  EXPECT_EQ(curve(ONE_SIDED).keys().size(), 1u);
}

// "Value" types in display units: degrees for Rotation.H, percent for Smile.
TEST_F(PoseToolsTest, TypingAValueKeysTheSelectedSliderAtTheTimeInItsStoredUnit) {
  bank->flags &= ~sliders::BANK_AUTOKEY;
  struct Case {
    int slider;
    double typed, stored, shown;
  } cases[] = {
      {TURN, 45, 0.7853981633974483, 45},
      {SMILE, 30, 0.3, 30},
      {SMILE, 250, 1.0, 100},  // held in the range
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(PATHS[c.slider]);
    double shown = -1;
    runPanel({simhost::user::Choose{"Selected Channels", c.slider},
              simhost::user::Enter{"Value", c.typed},
              simhost::user::Inspect{[&](simhost::Panel &p) { shown = p.control("Value").real; }}});
    EXPECT_NEAR(keyAt(c.slider, 1), c.stored, 1e-15);
    EXPECT_NEAR(shown, c.shown, 1e-12);
    EXPECT_NEAR(bank->entries[c.slider].value, c.stored, 1e-15);
  }
  // An unbound slider shows 0 and typing keys nothing.
  double shown = -1;
  runPanel({simhost::user::Choose{"Selected Channels", UNBOUND},
            simhost::user::Enter{"Value", 5},
            simhost::user::Inspect{[&](simhost::Panel &p) { shown = p.control("Value").real; }}});
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(curve(ONE_SIDED).keys().size(), 1u);
}

TEST_F(PoseToolsTest, TheValueFieldSitsRightOfRangeMinAndShowsTheSelectedValue) {
  double shown = -1;
  runPanel({simhost::user::Choose{"Selected Channels", TURN},
            simhost::user::Inspect{[&](simhost::Panel &p) {
              const simhost::Control &value = p.control("Value");
              const simhost::Control &min = p.control("Range Min");
              EXPECT_EQ(value.typeName, "FloatControl");
              EXPECT_EQ(value.number, 20);
              EXPECT_EQ(value.y, min.y);
              EXPECT_GT(value.x, min.x + min.width);
              shown = value.real;
            }}});
  EXPECT_NEAR(shown, 0, 1e-12);  // Rotation.H at 1: halfway between 1 and -1 rad
}

}  // namespace
