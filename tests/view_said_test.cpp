// What the window says of each thing done: a knob drag names the value it
// keyed, a configuration panel session what it changed; its notices leave
// the status line after their time even in an idle window.
#include "view_fixture.h"

namespace simhost::view {
namespace {

// A drag of each slider's knob says the value keyed, as the bank shows it.
TEST_F(ViewTest, AKnobDragSaysTheValueItKeyedAsTheBankShowsIt) {
  struct Case {
    int slider;
    const char *path, *label;
    SliderOutline::Unit unit;
  };
  const Case cases[] = {
      {0, "Head/Position.X", "Head:Position.X", SliderOutline::Unit::Stored},
      {1, "Head/MorphGroup/Smile", "MorphGroup:Smile", SliderOutline::Unit::Percent},
  };
  run("frame 12\n");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    const WindowPoint at = knob(c.slider);
    perform(drag(at.x, at.y, 50, 0));
    const std::optional<double> keyed = keyAt(c.path, 12 / 30.0);
    ASSERT_TRUE(keyed);
    const std::string said =
        std::string(c.label) + " keyed " + shownValue(*keyed, c.unit) + " at frame 12";
    EXPECT_TRUE(says(said)) << viewer->statusText() << " wanted " << said;
  }
  EXPECT_EQ(shownValue(0.4, SliderOutline::Unit::Percent), "40.00%");
  EXPECT_EQ(shownValue(0.5, SliderOutline::Unit::Stored), "0.500");
  EXPECT_EQ(shownValue(0.25, SliderOutline::Unit::Degrees), "14.32\u00b0");
}

// Each session names what it changed in the bank, or that nothing changed.
TEST_F(ViewTest, ClosingThePanelSaysWhatTheSessionChanged) {
  struct Case {
    const char *name;
    std::function<std::vector<SDL_Event>(PanelSteps &)> edit;  // none: the panel closed at once
    const char *said;
  };
  const Case cases[] = {
      {"nothing", nullptr, "panel closed: nothing changed"},
      {"a label", [](PanelSteps &on) { return typed(on.body("Label"), "Hop"); },
       "panel closed: 1 label changed"},
      {"a range", [](PanelSteps &on) { return typed(on.body("Range Max"), "3.5"); },
       "panel closed: 1 range changed"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    PanelSteps on{*viewer, session};
    perform([&](ScriptedWindow &w) {
      w.add({keyDown(SDLK_p)});
      if (c.edit) w.add([&] { return c.edit(on); });
      w.add([&] { return PanelSteps::clickIn(on.window().closeButton()); });
    });
    EXPECT_TRUE(says(c.said)) << viewer->statusText();
  }
  // A channel picked from the tree: its group opened, then its row.
  Scene &scene = session.host().scene();
  PanelSteps on{*viewer, session};
  perform([&](ScriptedWindow &w) {
    w.add({keyDown(SDLK_p)});
    w.add([&] { return on.clickTreeRow(scene.findGroup("Body"), nullptr); });
    w.add([&] { return on.clickTreeRow(nullptr, scene.findChannel("Body/Position.Y")); });
    w.add([&] { return PanelSteps::clickIn(on.window().closeButton()); });
  });
  EXPECT_TRUE(says("panel closed: 1 slider added")) << viewer->statusText();
}

// Nothing comes in and nothing plays: the window still paints again once
// its notice ran out, and the status line has it no more.
TEST_F(ViewTest, ANoticeGoesAfterItsTimeInAnIdleWindow) {
  int presentedWithNotice = 0;
  ScriptedWindow window;
  window.idle(1);  // apart from the first picture: no stream of pictures to end
  window.add({keyDown(SDLK_n)});
  window.idle(0.1);
  window.add([&] {
    EXPECT_TRUE(says("made bank 2"));
    presentedWithNotice = window.presented;
    return std::vector<SDL_Event>{};
  });
  window.idle(MESSAGE_SECONDS + 1);
  window.idle(0.1);
  viewer->run(window);
  EXPECT_FALSE(says("made bank 2")) << viewer->statusText();
  EXPECT_GT(window.presented, presentedWithNotice);  // painted without the notice
}

}  // namespace
}  // namespace simhost::view
