// Keys moved in time on the window's timeline: a Shift+drag of a key
// diamond moves the current bank's keys at its frame, Ctrl+Shift+drag
// copies them, each one undo step; a plain press still goes to the frame.
// The curve strip (G) shows the bank's channels against their ranges.
#include <fstream>

#include "simhost/host/scenefile.h"
#include "view_fixture.h"

namespace simhost::view {
namespace {

// Keys of the fixture's bank at frame 20 on both sliders and one on Smile
// at frame 24, which a move to 24 replaces.
class KeyMoveTest : public ViewTest {
 protected:
  KeyMoveTest() {
    run("key Head/Position.X 0.6666666666666666 0.7\nkey Head/MorphGroup/Smile "
        "0.6666666666666666 0.4\nkey Head/MorphGroup/Smile 0.8 0.9\nframe 5\n");
    reopen();
  }
  ~KeyMoveTest() override { SDL_SetModState(KMOD_NONE); }

  // The channel's keys in the file as the window saves it, frame and value.
  std::vector<std::pair<double, double>> savedKeys(const char *object, const char *channel,
                                                   const char *group = nullptr) {
    handle(keyDown(SDLK_s, KMOD_LCTRL));
    std::ifstream in(out / "scene.json");
    const nlohmann::json saved = nlohmann::json::parse(in);
    std::vector<std::pair<double, double>> keys;
    for (const auto &item : saved["items"]["objects"]) {
      if (item["name"] != object) continue;
      const nlohmann::json *channels = &item["channels"];
      if (group)
        for (const auto &g : item["groups"])
          if (g["name"] == group) channels = &g["channels"];
      for (const auto &c : *channels)
        if (c["name"] == channel)
          for (const auto &key : c["keys"])
            keys.emplace_back(std::round(key["time"].get<double>() * 30), key["value"]);
    }
    return keys;
  }
  // Presses the diamond at a frame, with the keys held, and lets go at another.
  void dragKeys(int from, int to, Uint16 held) {
    const Rect strip = viewer->timelineArea();
    const FrameSpan span = viewer->timelineSpan();
    SDL_SetModState(static_cast<SDL_Keymod>(held));
    const double fromX = frameX(strip, span, from), toX = frameX(strip, span, to);
    for (const SDL_Event &e : drag(fromX, keyDiamondY(strip), toX - fromX, 0)) handle(e);
    SDL_SetModState(KMOD_NONE);
  }
};

using Keys = std::vector<std::pair<double, double>>;

TEST_F(KeyMoveTest, AShiftDragOfADiamondMovesTheBanksKeysThereKeepingTheirValues) {
  const std::string before = file();
  dragKeys(20, 24, KMOD_LSHIFT);
  EXPECT_TRUE(says("moved 2 keys from frame 20 to 24")) << viewer->statusText();
  EXPECT_EQ(savedKeys("Head", "Position.X"), (Keys{{24, 0.7}}));
  EXPECT_EQ(savedKeys("Head", "Smile", "MorphGroup"), (Keys{{0, 0}, {24, 0.4}}));  // 0.9 replaced
  EXPECT_DOUBLE_EQ(session.host().time(), 5 / 30.0);  // the frame shown stays
  EXPECT_EQ(viewer->history().undoable(), 1u);
  const std::string after = file();
  handle(keyDown(SDLK_z, KMOD_LCTRL));
  EXPECT_EQ(file(), before);
  EXPECT_TRUE(says("undo: moved 2 keys from frame 20 to 24"));
  handle(keyDown(SDLK_y, KMOD_LCTRL));
  EXPECT_EQ(file(), after);
}

TEST_F(KeyMoveTest, ACtrlShiftDragCopiesTheKeysAndUndoTakesTheCopiesAway) {
  const std::string before = file();
  dragKeys(20, 30, KMOD_LSHIFT | KMOD_LCTRL);
  EXPECT_TRUE(says("copied 2 keys from frame 20 to 30")) << viewer->statusText();
  EXPECT_EQ(savedKeys("Head", "Position.X"), (Keys{{20, 0.7}, {30, 0.7}}));
  EXPECT_EQ(savedKeys("Head", "Smile", "MorphGroup"),
            (Keys{{0, 0}, {20, 0.4}, {24, 0.9}, {30, 0.4}}));
  handle(keyDown(SDLK_z, KMOD_LCTRL));
  EXPECT_EQ(file(), before);
}

// With Multi-Select, the selected sliders' keys move and the others stay.
TEST_F(KeyMoveTest, WithASelectionOnlyTheSelectedSlidersKeysMove) {
  run("panel open\nmulti-select on\npanel close\nclick label 0\n");
  reopen();
  ASSERT_TRUE(dump()["sliders"][0]["inSelection"].get<bool>());
  dragKeys(20, 24, KMOD_LSHIFT);
  EXPECT_TRUE(says("moved 1 key from frame 20 to 24")) << viewer->statusText();
  EXPECT_EQ(savedKeys("Head", "Position.X"), (Keys{{24, 0.7}}));
  EXPECT_EQ(savedKeys("Head", "Smile", "MorphGroup"), (Keys{{0, 0}, {20, 0.4}, {24, 0.9}}));
}

TEST_F(KeyMoveTest, APlainPressOnADiamondGoesToItsFrameAndADropInPlaceChangesNothing) {
  const std::string before = sceneSnapshot(session.host());  // the time aside
  const Rect strip = viewer->timelineArea();
  const double x = frameX(strip, viewer->timelineSpan(), 20);
  for (const SDL_Event &e : click(x, keyDiamondY(strip))) handle(e);
  EXPECT_DOUBLE_EQ(session.host().time() * 30, 20);
  dragKeys(20, 20, KMOD_LSHIFT);
  EXPECT_TRUE(says("keys stay at frame 20"));
  EXPECT_EQ(sceneSnapshot(session.host()), before);
  EXPECT_EQ(viewer->history().undoable(), 0u);
  // A Shift+press away from any diamond scrubs, as a plain press does.
  dragKeys(10, 12, KMOD_LSHIFT);
  EXPECT_DOUBLE_EQ(session.host().time() * 30, 12);
  EXPECT_EQ(sceneSnapshot(session.host()), before);
}

// The strip spans whole seconds: keys added within the second it reaches
// leave its scale; one past it widens it by a second.
TEST_F(KeyMoveTest, KeysAddedWithinTheTimelinesLastSecondLeaveItsScale) {
  const int spanned = viewer->timelineSpan().last;
  run("key Head/Position.X 0.9666666666666667 0.1\n");  // frame 29
  EXPECT_EQ(viewer->timelineSpan().last, spanned);
  run("key Head/Position.X 1.0333333333333334 0.1\n");  // frame 31
  EXPECT_EQ(viewer->timelineSpan().last, spanned + 30);
}

// ---- The curve strip ---------------------------------------------------------------------

// Smile held to 0..100 % and keyed 0, 0, 100 %, 20 % at frames 0, 10, 20,
// 30: the spline dips below 0 between the first two keys.
class CurvesTest : public ViewTest {
 protected:
  CurvesTest() {
    run("panel open\nselect 1\nrange-min 0\nrange-max 100\npanel close\n"
        "key Head/MorphGroup/Smile 0.3333333333333333 0\n"
        "key Head/MorphGroup/Smile 0.6666666666666666 1\nkey Head/MorphGroup/Smile 1 0.2\n"
        "frame 7\n");
    reopen();
  }
  const Envelope &smile() {
    Scene &scene = session.host().scene();
    return *scene.envelope(scene.channelEnvelope(scene.findChannel("Head/MorphGroup/Smile")));
  }
};

TEST_F(CurvesTest, GShowsTheStripUnderTheViewportAndTheViewportGivesItsRoom) {
  const double height = viewer->viewportArea().height;
  handle(keyDown(SDLK_g));
  EXPECT_TRUE(viewer->curvesVisible());
  EXPECT_EQ(viewer->viewportArea().height, height - CURVES_HEIGHT);
  EXPECT_EQ(viewer->curvesArea().y, viewer->viewportArea().height);
  EXPECT_EQ(viewer->timelineArea().y, viewer->curvesArea().y + CURVES_HEIGHT);
  EXPECT_EQ(dump()["viewHeight"].get<double>(), height - CURVES_HEIGHT);  // the module draws there
  const CurvesShown shown = viewer->curvesShown();
  ASSERT_EQ(shown.lines.size(), 2u);
  EXPECT_EQ(shown.onTop, 1);  // the slider the panel selects
  EXPECT_DOUBLE_EQ(shown.lines[1].rangeMin, 0);
  EXPECT_DOUBLE_EQ(shown.lines[1].rangeMax, 1);
  EXPECT_EQ(shown.span, viewer->timelineSpan());  // a frame at one x in both strips
  EXPECT_EQ(shown.range, viewer->playRange());
  handle(motion(knob(0).x, knob(0).y));
  EXPECT_EQ(viewer->curvesShown().onTop, 0);  // the slider under the pointer
  handle(keyDown(SDLK_g));
  EXPECT_FALSE(viewer->curvesVisible());
  EXPECT_EQ(viewer->viewportArea().height, height);
}

// The lowest point of the dip lies below the range's start line, drawn
// in Smile's colour edged in red, on the shaded ground beyond the range.
TEST_F(CurvesTest, AnOvershootBelowTheSlidersRangeShowsBelowItsLine) {
  handle(keyDown(SDLK_g));
  double lowest = 0, at = 0;
  for (double frame = 0; frame <= 10; frame += 0.25)
    if (smile().evaluate(frame / 30) < lowest) lowest = smile().evaluate(frame / 30), at = frame;
  ASSERT_LT(lowest, -0.02);
  const Rect strip = viewer->curvesArea();
  const CurvesShown shown = viewer->curvesShown();
  const double y = curveY(strip, shown.lines[1], lowest);
  EXPECT_GT(y, rangeMinY(strip) + 3);
  const Picture &frame = viewer->paint();
  const int x = static_cast<int>(frameX(strip, shown.span, at));
  const auto curve = frame.pixel(x, static_cast<int>(std::lround(y)));
  const auto ground = frame.pixel(x, static_cast<int>(strip.y + strip.height - 4));
  EXPECT_GT(curve[0], 200) << "the curve, yellow or its red edge";
  EXPECT_GT(curve[0], ground[0] + 100);
  EXPECT_GT(ground[0], ground[2]);  // the reddish ground beyond the range
}

TEST_F(CurvesTest, TheStripRepaintsItsCurvesOnlyWhenKeysOrTheBankChange) {
  handle(keyDown(SDLK_g));
  viewer->paint();
  const int painted = viewer->curves().repaints();
  viewer->paint();
  EXPECT_EQ(viewer->curves().repaints(), painted);
  const Rect strip = viewer->curvesArea();
  const int x = static_cast<int>(std::round(frameX(strip, viewer->timelineSpan(), 25)));
  const int y = static_cast<int>(strip.y + 5);
  const auto before = viewer->paint().pixel(x, y);
  run("frame 25\n");
  const auto line = viewer->paint().pixel(x, y);
  EXPECT_EQ(viewer->curves().repaints(), painted);  // the time moves only its line
  EXPECT_NE(line, before);
  EXPECT_GT(line[0], 200);
  run("key Head/MorphGroup/Smile 0.5 0.5\n");
  viewer->paint();
  EXPECT_EQ(viewer->curves().repaints(), painted + 1);
  run("panel open\nselect 1\nrange-max 50\npanel close\n");
  viewer->paint();
  EXPECT_EQ(viewer->curves().repaints(), painted + 2);
}

}  // namespace
}  // namespace simhost::view
