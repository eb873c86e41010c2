// The window's undo history and the keys an animator deletes: each step a
// person takes undoes to the scene file it came from, byte for byte, and
// redoes to the one it made; the history keeps its bound; unsaved changes
// follow it; Delete and Shift+Delete remove the keys at the current frame.
#include "handle_points.h"
#include "simhost/host/scenefile.h"
#include "simhost/session/inspect.h"
#include "view_fixture.h"

namespace simhost::view {
namespace {

// The fixture's bank with the pose-key button, keys at frame 0 on both
// sliders, and a viewer that begins its history there.
class HistoryTest : public ViewTest {
 protected:
  HistoryTest() {
    run("panel open\npose-key on\npanel close\nkey Head/Position.X 0 0.5\n");
    reopen();
  }
  // The pointer over a slider's knob, as a person rests it before Delete.
  void pointAt(WindowPoint at) { handle(motion(at.x, at.y)); }
};

struct StepCase {
  const char *name;
  int frame;  // where the step is taken
  std::function<void(ScriptedWindow &)> steps;
  const char *undone;  // what the status line says was undone
};

TEST_F(HistoryTest, UndoAndRedoLeaveTheSceneFileAsItWasBeforeAndAfter) {
  const StepCase cases[] = {
      {"knob drag", 0,
       [this](ScriptedWindow &w) {
         const WindowPoint at =
             fixture::sliderPoint(session.mouse(), session.host(), 0, 0, 0, SliderPart::Knob);
         w.add(drag(at.x, at.y, 120, 0));
       },
       "undo: drag of Head:Position.X"},
      {"resize", 0,
       [this](ScriptedWindow &w) {
         const WindowPoint at =
             fixture::panelPoint(session.mouse(), session.host(), 0, 0, PanelPart::Resize);
         w.add(drag(at.x, at.y, 60, 0));
       },
       "undo: resize of bank 1"},
      {"move", 0,
       [this](ScriptedWindow &w) {
         const WindowPoint at =
             fixture::panelPoint(session.mouse(), session.host(), 0, 0, PanelPart::Move);
         w.add(drag(at.x, at.y, 40, 30));
       },
       "undo: move of bank 1"},
      {"pose key", 12,
       [this](ScriptedWindow &w) {
         const WindowPoint at =
             fixture::panelPoint(session.mouse(), session.host(), 0, 0, PanelPart::PoseKey);
         w.add(click(at.x, at.y));
       },
       "undo: pose key of bank 1"},
      {"panel session", 0,
       [this](ScriptedWindow &w) {
         PanelSteps on{*viewer, session};
         w.add({keyDown(SDLK_p)});
         w.add([on]() mutable { return typed(on.body("Label"), "Hop"); });
         w.add([on]() mutable { return PanelSteps::clickIn(on.window().closeButton()); });
       },
       "undo: configuration panel of bank 1"},
      {"new bank", 0, [](ScriptedWindow &w) { w.add({keyDown(SDLK_n)}); },
       "undo: new bank"},
      {"delete a key", 0,
       [this](ScriptedWindow &w) {
         const WindowPoint at =
             fixture::sliderPoint(session.mouse(), session.host(), 0, 0, 1, SliderPart::Knob);
         w.add({motion(at.x, at.y), keyDown(SDLK_DELETE)});
       },
       "undo: delete of the key of MorphGroup:Smile at frame 0"},
      {"delete the bank's keys", 12,
       [this](ScriptedWindow &w) {
         const WindowPoint at =
             fixture::sliderPoint(session.mouse(), session.host(), 0, 0, 0, SliderPart::Knob);
         w.add({motion(at.x, at.y), keyDown(SDLK_DELETE, KMOD_LSHIFT)});
       },
       "undo: delete of 2 keys at frame 12 of bank 1"},
      // Last, since it leaves the bank collapsed.
      {"collapse", 0,
       [this](ScriptedWindow &w) {
         const WindowPoint at =
             fixture::panelPoint(session.mouse(), session.host(), 0, 0, PanelPart::Collapse);
         w.add(click(at.x, at.y));
         for (int step = 0; step < 2; ++step) {  // open and collapse again: two more steps
           w.add([this] {
             const WindowPoint again =
                 fixture::panelPoint(session.mouse(), session.host(), 0, 0, PanelPart::Collapse);
             return click(again.x, again.y);
           });
         }
       },
       "undo: collapse of bank 1"},
  };
  for (const StepCase &c : cases) {
    SCOPED_TRACE(c.name);
    run("frame " + std::to_string(c.frame) + "\n");
    const std::size_t steps = viewer->history().undoable();
    const std::string before = file();
    perform(c.steps);
    const std::string after = file();
    ASSERT_NE(after, before);
    EXPECT_GT(viewer->history().undoable(), steps);
    const std::size_t taken = viewer->history().undoable() - steps;
    for (std::size_t i = 0; i < taken; ++i) press(SDLK_z, KMOD_LCTRL);
    EXPECT_EQ(file(), before);
    EXPECT_TRUE(says(c.undone)) << viewer->statusText();
    for (std::size_t i = 0; i < taken; ++i) press(SDLK_z, KMOD_LCTRL | KMOD_LSHIFT);
    EXPECT_EQ(file(), after);
    EXPECT_TRUE(says("redo: ")) << viewer->statusText();
    press(SDLK_z, KMOD_LCTRL);
    press(SDLK_y, KMOD_LCTRL);
    EXPECT_EQ(file(), after);
  }
}

TEST_F(HistoryTest, UndoKeepsTheTimeTheViewAndTheBanksHearIt) {
  const WindowPoint at =
      fixture::sliderPoint(session.mouse(), session.host(), 0, 0, 0, SliderPart::Knob);
  perform([&](ScriptedWindow &w) { w.add(drag(at.x, at.y, 120, 0)); });
  handle(keyDown(SDLK_2));
  run("frame 7\n");
  press(SDLK_z, KMOD_LCTRL);
  EXPECT_DOUBLE_EQ(session.host().time(), 7 / session.host().fps());
  EXPECT_DOUBLE_EQ(dump()["evalTime"].get<double>(), session.host().time());
  EXPECT_DOUBLE_EQ(dump()["sliders"][0]["value"].get<double>(), 0.5);  // the key at 0 holds
  EXPECT_EQ(viewer->view(), 1);
  EXPECT_EQ(dump()["viewWidth"], 800);
}

// A step holds the envelopes and blocks it changed, not the scene.
TEST_F(HistoryTest, AStepKeepsOnlyWhatItChanged) {
  Scene &scene = session.host().scene();
  const WindowPoint at = knob(0);
  perform([&](ScriptedWindow &w) {
    w.add(drag(at.x, at.y, 120, 0));
    w.add([&] {
      const WindowPoint resize =
          fixture::panelPoint(session.mouse(), session.host(), 0, 0, PanelPart::Resize);
      return drag(resize.x, resize.y, 30, 0);
    });
  });
  ASSERT_EQ(viewer->history().undoable(), 2u);
  const SceneChange &resized = viewer->history().latest()->change;
  EXPECT_TRUE(resized.keys.empty());
  ASSERT_EQ(resized.blocks.size(), 1u);
  EXPECT_EQ(resized.blocks[0].instance, 0u);
  press(SDLK_z, KMOD_LCTRL);
  const SceneChange &dragged = viewer->history().latest()->change;
  ASSERT_EQ(dragged.keys.size(), 1u);
  EXPECT_EQ(dragged.keys[0].envelope, scene.channelEnvelope(scene.findChannel("Head/Position.X")));
  ASSERT_EQ(dragged.keys[0].before.size(), 1u);
  EXPECT_DOUBLE_EQ(dragged.keys[0].before[0].value, 0.5);
}

// Nothing the window does changes the scene's items or channels; when
// something else does, the steps before cannot be given back exactly.
TEST_F(HistoryTest, AChangeOfTheScenesChannelsStartsTheHistoryOver) {
  const WindowPoint at = knob(0);
  perform([&](ScriptedWindow &w) { w.add(drag(at.x, at.y, 120, 0)); });
  ASSERT_EQ(viewer->history().undoable(), 1u);
  Scene &scene = session.host().scene();
  scene.addChannel(scene.findGroup("Head"), "Extra", CHANNEL_TYPE_NUMBER);
  perform([&](ScriptedWindow &w) { w.add(drag(at.x + 120, at.y, -60, 0)); });
  EXPECT_EQ(viewer->history().undoable(), 0u);
  EXPECT_TRUE(says("the steps before cannot be undone")) << viewer->statusText();
  const std::string now = file();
  press(SDLK_z, KMOD_LCTRL);
  EXPECT_TRUE(says("nothing to undo"));
  EXPECT_EQ(file(), now);
  perform([&](ScriptedWindow &w) { w.add(drag(at.x + 60, at.y, 30, 0)); });
  EXPECT_EQ(viewer->history().undoable(), 1u);  // recording again from there
  press(SDLK_z, KMOD_LCTRL);
  EXPECT_EQ(file(), now);
}

TEST_F(HistoryTest, NothingToUndoOrRedoSaysSoAndAStepChangingNothingIsNoStep) {
  press(SDLK_z, KMOD_LCTRL);
  EXPECT_TRUE(says("nothing to undo"));
  press(SDLK_y, KMOD_LCTRL);
  EXPECT_TRUE(says("nothing to redo"));
  const WindowPoint graph =
      fixture::panelPoint(session.mouse(), session.host(), 0, 0, PanelPart::Graph);
  perform([&](ScriptedWindow &w) { w.add(click(graph.x, graph.y)); });
  EXPECT_EQ(viewer->history().undoable(), 0u);
}

TEST_F(HistoryTest, ANewStepAfterAnUndoDropsTheStepsThatCouldBeRedone) {
  const WindowPoint at =
      fixture::sliderPoint(session.mouse(), session.host(), 0, 0, 0, SliderPart::Knob);
  perform([&](ScriptedWindow &w) { w.add(drag(at.x, at.y, 120, 0)); });
  press(SDLK_z, KMOD_LCTRL);
  EXPECT_EQ(viewer->history().redoable(), 1u);
  press(SDLK_n);
  EXPECT_EQ(viewer->history().redoable(), 0u);
  EXPECT_EQ(viewer->history().undoable(), 1u);
  press(SDLK_y, KMOD_LCTRL);
  EXPECT_TRUE(says("nothing to redo"));
}

TEST_F(HistoryTest, UndoingBackToTheSavedStateLeavesNothingToSave) {
  const WindowPoint resize =
      fixture::panelPoint(session.mouse(), session.host(), 0, 0, PanelPart::Resize);
  perform([&](ScriptedWindow &w) {
    w.add(drag(resize.x, resize.y, 30, 0));
    w.add({keyDown(SDLK_s, KMOD_LCTRL)});  // a new file: no question
  });
  EXPECT_FALSE(viewer->unsaved());
  perform([&](ScriptedWindow &w) {
    w.add([&] {
      const WindowPoint again =
          fixture::panelPoint(session.mouse(), session.host(), 0, 0, PanelPart::Resize);
      return drag(again.x, again.y, 30, 0);
    });
  });
  EXPECT_TRUE(viewer->unsaved());
  press(SDLK_z, KMOD_LCTRL);
  EXPECT_FALSE(viewer->unsaved());
  press(SDLK_z, KMOD_LCTRL);
  EXPECT_TRUE(viewer->unsaved());  // before the save
  press(SDLK_y, KMOD_LCTRL);
  press(SDLK_q, KMOD_LCTRL);
  EXPECT_TRUE(viewer->quitting());  // nothing to ask about
}

TEST_F(HistoryTest, TheWindowKeepsItsLastHundredSteps) {
  std::string afterFirst;
  perform([&](ScriptedWindow &w) {
    for (std::size_t i = 0; i <= MAX_STEPS; ++i)
      w.add([&, i] {
        if (i == 1) afterFirst = file();
        const WindowPoint at =
            fixture::panelPoint(session.mouse(), session.host(), 0, 0, PanelPart::Resize);
        return drag(at.x, at.y, i % 2 ? -10 : 10, 0);
      });
  });
  EXPECT_EQ(viewer->history().undoable(), MAX_STEPS);
  for (std::size_t i = 0; i < MAX_STEPS; ++i) press(SDLK_z, KMOD_LCTRL);
  EXPECT_EQ(file(), afterFirst);  // the oldest step went
  press(SDLK_z, KMOD_LCTRL);
  EXPECT_TRUE(says("nothing to undo"));
}

// A change of the first bank's block from one text to another.
SceneChange blockChange(std::string before, std::string after) {
  SceneChange change;
  change.blocks.push_back({0, std::move(before), std::move(after)});
  return change;
}

TEST(History, KeepsAtMostItsStepsAndBytesDroppingTheOldestFirst) {
  History steps(3, 1 << 20);
  for (int i = 1; i <= 5; ++i)
    EXPECT_TRUE(steps.record("step " + std::to_string(i),
                             blockChange("s" + std::to_string(i - 1), "s" + std::to_string(i))));
  EXPECT_FALSE(steps.record("again", SceneChange{}));  // no change: no step
  EXPECT_EQ(steps.undoable(), 3u);
  std::vector<std::string> undone;
  const Step *last = nullptr;
  while (const Step *step = steps.undo()) {
    undone.push_back(step->what);
    last = step;
  }
  EXPECT_EQ(undone, (std::vector<std::string>{"step 5", "step 4", "step 3"}));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->change.blocks[0].before, "s2");
  EXPECT_EQ(steps.redoable(), 3u);

  const std::size_t one = blockChange(std::string(200, 'a'), std::string(200, 'b')).bytes();
  History bytes(100, 2 * one + one / 2);
  for (char c : {'b', 'c', 'd'})
    bytes.record(std::string(1, c), blockChange(std::string(200, c - 1), std::string(200, c)));
  EXPECT_LE(bytes.bytes(), 2 * one + one / 2);
  EXPECT_EQ(bytes.undoable(), 2u);  // "b" dropped
  EXPECT_EQ(bytes.undo()->what, "d");
  EXPECT_EQ(bytes.undo()->what, "c");
  EXPECT_FALSE(bytes.undo());
  // One step is kept however large, so the latest can always be undone.
  History huge(100, 10);
  huge.record("big", blockChange("small", std::string(100, 'x')));
  EXPECT_EQ(huge.undoable(), 1u);
}

TEST(History, TheSceneTimeIsNoPartOfAState) {
  EXPECT_EQ(withoutTime("{\n  \"fps\": 30.0,\n  \"time\": 1.25,\n  \"items\": {\"time\": 3}}"),
            "{\n  \"fps\": 30.0,\n  \"time\": 0,\n  \"items\": {\"time\": 3}}");
}

// ---- Deleting keys ---------------------------------------------------------------------

TEST_F(HistoryTest, DeleteRemovesTheKeyOfTheSliderUnderThePointerAndTheBankFollows) {
  run("frame 10\nkey Head/Position.X 0.3333333333333333 1.5\nkey Head/Position.X 1 -1\n");
  reopen();
  Scene &scene = session.host().scene();
  const Envelope &curve =
      *scene.envelope(scene.channelEnvelope(scene.findChannel("Head/Position.X")));
  ASSERT_EQ(curve.keys().size(), 3u);
  pointAt(knob(0));
  press(SDLK_DELETE);
  EXPECT_EQ(curve.keys().size(), 2u);
  EXPECT_EQ(curve.find(1.0 / 3), -1);
  // The bank heard the time: its value is the channel's between the keys left.
  EXPECT_DOUBLE_EQ(dump()["sliders"][0]["value"].get<double>(), curve.evaluate(1.0 / 3));
  EXPECT_TRUE(says("delete of the key of Head:Position.X at frame 10"));
  press(SDLK_DELETE);
  EXPECT_TRUE(says("no key at frame 10"));
  EXPECT_EQ(curve.keys().size(), 2u);
  EXPECT_EQ(viewer->history().undoable(), 1u);
}

// Two characters of one name file their channels under one path: Delete
// over the second one's slider deletes its own key, not the first one's.
TEST_F(HistoryTest, DeleteOverATwinsSliderDeletesThatTwinsKey) {
  session.loadScene(std::filesystem::path(ZORVO_SOURCE_DIR) / "tests/e2e/twins.json");
  run("time 0\n");
  reopen();
  Scene &scene = session.host().scene();
  const std::vector<ChannelId> channels = outlineBank(session.host(), 0).sliders;
  ASSERT_EQ(channels.size(), 4u);
  const Envelope &first = *scene.envelope(scene.channelEnvelope(channels[0]));
  const Envelope &second = *scene.envelope(scene.channelEnvelope(channels[1]));
  ASSERT_NE(&first, &second);
  pointAt(knob(1));
  press(SDLK_DELETE);
  EXPECT_EQ(second.keys().size(), 1u);
  EXPECT_EQ(second.find(0), -1);
  EXPECT_EQ(first.keys().size(), 2u);
  EXPECT_NE(first.find(0), -1);
}

TEST_F(HistoryTest, ShiftDeleteRemovesTheKeysOfEverySliderOfTheBankAtTheFrame) {
  Scene &scene = session.host().scene();
  auto keys = [&](const char *path) {
    return scene.envelope(scene.channelEnvelope(scene.findChannel(path)))->keys().size();
  };
  run("key Head/Position.X 2 1\n");
  reopen();
  const std::size_t smile = keys("Head/MorphGroup/Smile");
  pointAt({dump()["x"].get<double>() + 15, knob(1).y});  // on Smile's label
  press(SDLK_DELETE, KMOD_LSHIFT);
  EXPECT_EQ(keys("Head/Position.X"), 1u);  // the key at frame 60 stays
  EXPECT_EQ(keys("Head/MorphGroup/Smile"), smile - 1);
  EXPECT_TRUE(says("delete of 2 keys at frame 0 of bank 1")) << viewer->statusText();
  press(SDLK_DELETE, KMOD_LSHIFT);
  EXPECT_TRUE(says("no key at frame 0"));
}

// With eight of ten rows shown, the ninth row's knob lies where it would
// be drawn, at the bank's lower edge: Delete there, inside the bank, takes
// no key of that row scrolled out; on the eighth row it takes the eighth's.
TEST_F(HistoryTest, DeleteTakesNoKeyOfARowScrolledOut) {
  run("panel open\npick Head/Position.Y\npick Head/Position.Z\npick Head/Rotation.H\n"
      "pick Head/Rotation.P\npick Head/Rotation.B\npick Head/Scale.X\npick Head/Scale.Y\n"
      "pick Head/Scale.Z\nrows 8\npanel close\n");
  reopen();
  ASSERT_EQ(dump()["count"], 10);
  const WindowPoint ninth = knob(8);
  ASSERT_LT(ninth.y - 4, dump()["y"].get<double>() + dump()["height"].get<double>());
  pointAt({ninth.x, ninth.y - 4});
  press(SDLK_DELETE);
  EXPECT_TRUE(says("no slider under the pointer")) << viewer->statusText();
  EXPECT_EQ(keyAt("Head/Scale.Y", 0), 1);
  pointAt(knob(7));
  press(SDLK_DELETE);
  EXPECT_TRUE(says("delete of the key of Head:Scale.X at frame 0")) << viewer->statusText();
  EXPECT_FALSE(keyAt("Head/Scale.X", 0));
  EXPECT_EQ(keyAt("Head/Scale.Y", 0), 1);
}

TEST_F(HistoryTest, DeleteAwayFromABankOrItsRowsDeletesNothing) {
  const std::string before = file();
  const WindowPoint at = knob(0);
  pointAt({at.x, at.y + 300});  // below the bank
  press(SDLK_DELETE);
  EXPECT_TRUE(says("no bank under the pointer"));
  const WindowPoint title =
      fixture::panelPoint(session.mouse(), session.host(), 0, 0, PanelPart::Move);
  pointAt({title.x + 40, title.y + 4});  // the title strip, no slider's row
  press(SDLK_DELETE);
  EXPECT_TRUE(says("no slider under the pointer")) << viewer->statusText();
  EXPECT_EQ(file(), before);
}

}  // namespace
}  // namespace simhost::view
