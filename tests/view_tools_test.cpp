// The tool row of "Pose Tools" in the window: a press on each drawn tool
// takes its handle, with and without the pose key; a tween drag keys the
// breakdown and is one step; a copy changes nothing and is no step; a paste
// is a step that undoes to the scene before it; each says what it keyed.
#include "overlay/layout.h"
#include "simhost/host/scenefile.h"
#include "view_fixture.h"

namespace simhost::view {
namespace {

// The fixture's bank with its tool row, Head/Position.X keyed -1 and 1 and
// Smile 0.2 and 0.6 at frames 0 and 20, the time at frame 10, and a viewer
// that begins its history there.
class ToolsTest : public ViewTest {
 protected:
  ToolsTest() {
    // The example scene runs at 30 frames a second.
    run("panel open\npose-tools on\npanel close\n"
        "key Head/Position.X 0 -1\nkey Head/Position.X 0.6666666666666666 1\n"
        "key Head/MorphGroup/Smile 0 0.2\nkey Head/MorphGroup/Smile 0.6666666666666666 0.6\n"
        "frame 10\n");
    reopen();
  }
  WindowPoint tool(ToolPart part) {
    return fixture::pointOf(session.mouse(), session.host(), 0, 0, part);
  }
  // The tween track's length, from the module's own layout.
  double trackLength() {
    return sliders::tweenTrackLength(
        *static_cast<const sliders::SliderBank *>(session.host().instanceData(0)));
  }
  std::size_t steps() { return viewer->history().undoable(); }
};

TEST_F(ToolsTest, APressOnEachDrawnToolTakesItsHandleWithAndWithoutThePoseKey) {
  for (bool poseKey : {false, true}) {
    SCOPED_TRACE(poseKey ? "pose key on" : "pose key off");
    if (poseKey) {
      run("panel open\npose-key on\npanel close\n");
      reopen();
    }
    const DisplayList drawn = drawOverlays(session.host(), 0);
    for (ToolPart part : {ToolPart::Copy, ToolPart::Paste, ToolPart::Tween}) {
      const int index = handleMap(session.host(), 0).indexOf(part).value_or(-1);
      SCOPED_TRACE("handle " + std::to_string(index));
      const std::optional<WindowPoint> middle = drawnCentre(drawn, tool(part));
      ASSERT_TRUE(middle);
      // Anywhere on the drawn icon: its middle and three pixels in from its sides.
      const int halfWidth = part == ToolPart::Tween ? 4 : 8;
      for (double dx : {0, -(halfWidth - 3), halfWidth - 3}) {
        const double x = middle->x + dx, y = middle->y + 5;
        handle(motion(x, y));
        EXPECT_EQ(viewer->hovered(), (HandleRef{0, index}));  // outlined before the press
        handle(mouseButton(SDL_MOUSEBUTTONDOWN, x, y));
        EXPECT_EQ(session.mouse().grab(), Grab::Handle);
        EXPECT_EQ(session.mouse().grabbedHandle(), index);
        handle(mouseButton(SDL_MOUSEBUTTONUP, x, y));
      }
    }
  }
}

TEST_F(ToolsTest, ATweenDragKeysTheBreakdownInOneStepAndItsKnobGoesBackToTheCentre) {
  const WindowPoint rest = tool(ToolPart::Tween);
  const double length = trackLength();
  const int dx = static_cast<int>(std::lround(length / 4));
  const double t = 0.5 + dx / length;  // about 75 percent
  const std::string before = file();
  perform(drag(rest.x, rest.y, dx, 0));
  const double at = 10.0 / 30;
  ASSERT_TRUE(keyAt("Head/Position.X", at));
  EXPECT_NEAR(*keyAt("Head/Position.X", at), -1 + 2 * t, 1e-9);
  ASSERT_TRUE(keyAt("Head/MorphGroup/Smile", at));
  EXPECT_NEAR(*keyAt("Head/MorphGroup/Smile", at), 0.2 + 0.4 * t, 1e-9);
  EXPECT_NEAR(dump()["sliders"][0]["value"].get<double>(), -1 + 2 * t, 1e-9);
  EXPECT_DOUBLE_EQ(tool(ToolPart::Tween).x, rest.x);
  const std::string said =
      "tween " + std::to_string(std::lround(t * 100)) + " %: 2 keys at frame 10";
  EXPECT_TRUE(says(said)) << viewer->statusText() << " wanted " << said;

  const std::string after = file();
  EXPECT_EQ(steps(), 1u);
  press(SDLK_z, KMOD_LCTRL);
  EXPECT_TRUE(says("undo: tween of bank 1")) << viewer->statusText();
  EXPECT_EQ(file(), before);
  press(SDLK_z, KMOD_LCTRL | KMOD_LSHIFT);
  EXPECT_EQ(file(), after);
}

TEST_F(ToolsTest, ACopyChangesNothingAndIsNoStepAPasteKeysTheCopiedPoseAsOneStep) {
  run("frame 0\n");
  const std::string atStart = file();
  const WindowPoint copy = tool(ToolPart::Copy);
  perform(click(copy.x, copy.y));
  EXPECT_EQ(file(), atStart);
  EXPECT_EQ(steps(), 0u);
  EXPECT_TRUE(says("pose of bank 1 copied at frame 0")) << viewer->statusText();

  run("frame 30\n");
  const std::string before = file();
  const WindowPoint paste = tool(ToolPart::Paste);
  perform(click(paste.x, paste.y));
  EXPECT_EQ(keyAt("Head/Position.X", 1), -1);  // a hold of frame 0's pose
  EXPECT_EQ(keyAt("Head/MorphGroup/Smile", 1), 0.2);
  EXPECT_TRUE(says("pose pasted: 2 keys at frame 30")) << viewer->statusText();
  EXPECT_EQ(steps(), 1u);
  press(SDLK_z, KMOD_LCTRL);
  EXPECT_TRUE(says("undo: paste into bank 1")) << viewer->statusText();
  EXPECT_EQ(file(), before);
  EXPECT_FALSE(keyAt("Head/Position.X", 1));
}

// Past the last keys no slider lies between two: the tween keys nothing.
TEST_F(ToolsTest, ATweenThatKeysNothingSaysSoAndIsNoStep) {
  run("frame 30\n");
  const std::string before = file();
  const WindowPoint rest = tool(ToolPart::Tween);
  perform(drag(rest.x, rest.y, 30, 0));
  EXPECT_EQ(file(), before);
  EXPECT_EQ(steps(), 0u);
  EXPECT_TRUE(says("no key changed at frame 30")) << viewer->statusText();
}

}  // namespace
}  // namespace simhost::view
