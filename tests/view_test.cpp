// The interactive window: synthetic SDL events go through the window's
// event translation into the viewer, which works the module through the
// reference host; the bank's dump, the scene and the window's picture
// show what happened. One smoke test opens a real window under Xvfb.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "handle_points.h"
#include "view_fixture.h"

namespace simhost::view {
namespace {

// ---- Translation ------------------------------------------------------------------------

TEST(ViewTranslate, SdlEventsBecomeTheViewersInput) {
  using Kind = InputEvent::Kind;
  // Events that aren't key presses expect Key::Other, and the loop compares both fields, so each
  // row also checks that no mouse, text or window event passes for a key.
  struct Case {
    const char *what;
    SDL_Event event;
    Kind kind;
    Key key;
  };
  const Case cases[] = {
      {"left press", mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), Kind::Press, Key::Other},
      {"left release", mouseButton(SDL_MOUSEBUTTONUP, 10, 20), Kind::Release, Key::Other},
      {"motion", motion(5, 6), Kind::Move, Key::Other},
      {"wheel", wheel(1, 2, 3), Kind::Wheel, Key::Other},
      {"left arrow", keyDown(SDLK_LEFT), Kind::KeyDown, Key::Left},
      {"end", keyDown(SDLK_END), Kind::KeyDown, Key::End},
      {"space", keyDown(SDLK_SPACE), Kind::KeyDown, Key::Space},
      {"keypad enter", keyDown(SDLK_KP_ENTER), Kind::KeyDown, Key::Enter},
      {"p", keyDown(SDLK_p), Kind::KeyDown, Key::P},
      {"typing", textInput("x"), Kind::Text, Key::Other},
      {"resize", windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480), Kind::Resize, Key::Other},
      {"close button", windowEvent(SDL_WINDOWEVENT_CLOSE), Kind::Close, Key::Other},
      {"exposed", windowEvent(SDL_WINDOWEVENT_EXPOSED), Kind::None, Key::Other},
  };
  // ASSERT stops at the first row that translates to nothing, since reading kind or key from an
  // empty optional would be undefined behaviour.
  for (const Case &c : cases) {
    std::optional<InputEvent> input = translate(c.event);
    ASSERT_TRUE(input) << c.what;
    EXPECT_EQ(input->kind, c.kind) << c.what;
    EXPECT_EQ(input->key, c.key) << c.what;
  }
  // There are two ways to be ignored: an exposed window above still gives an event, of Kind::None,
  // while a right button or a moved window gives an empty optional.
  EXPECT_FALSE(translate(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT)));
  EXPECT_FALSE(translate(windowEvent(SDL_WINDOWEVENT_MOVED)));

  const InputEvent press = *translate(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
  EXPECT_EQ(press.x, 10);
  EXPECT_EQ(press.y, 20);
  const InputEvent save = *translate(keyDown(SDLK_s, KMOD_LCTRL));
  EXPECT_TRUE(save.ctrl);
  const InputEvent resized = *translate(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480));
  EXPECT_EQ(resized.width, 640);
  EXPECT_EQ(resized.height, 480);
  // Typed text outside ASCII must come through byte for byte: both bytes of the one character,
  // neither dropped nor split.
  EXPECT_EQ(translate(textInput("\xc3\xa9"))->text, "\xc3\xa9");
}

// ---- The viewport ------------------------------------------------------------------------

TEST_F(ViewTest, AKnobDragKeysTheChannelAndRepaintsEachStep) {
  const WindowPoint at = knob(0);
  ScriptedWindow window;
  window.add(drag(at.x, at.y, 400, 0));
  viewer->run(window);
  EXPECT_DOUBLE_EQ(dump()["sliders"][0]["value"].get<double>(), 2);
  // The channel is found by its path and its envelope read from the scene, so this checks the
  // stored key and not just the value the bank reports.
  const Envelope *curve = session.host().scene().envelope(session.host().scene().channelEnvelope(
      session.host().scene().findChannel("Head/Position.X")));
  // find gives a negative index when there is no key at time 0. Stopping here keeps the cast below
  // from turning it into a huge index.
  ASSERT_GE(curve->find(0), 0);
  EXPECT_DOUBLE_EQ(curve->keys()[static_cast<std::size_t>(curve->find(0))].value, 2);
  EXPECT_GE(window.presented, 2);  // the first picture, then the drag's
}

// The graph and collapse points are worked out inside steps, once the drag before them has been
// handled. Taken up front they would belong to the panel at its old width and the clicks could
// miss.
TEST_F(ViewTest, APlainClickWorksThePanelsButtonsAndAHandleDragWidensIt) {
  const double width = dump()["width"].get<double>();
  const WindowPoint resize =
      fixture::panelPoint(session.mouse(), session.host(), 0, 0, PanelPart::Resize);
  ScriptedWindow window;
  window.add(drag(resize.x, resize.y, 100, 0));
  window.add([&] {
    const WindowPoint graph =
        fixture::panelPoint(session.mouse(), session.host(), 0, 0, PanelPart::Graph);
    return click(graph.x, graph.y);
  });
  window.add([&] {
    const WindowPoint collapse =
        fixture::panelPoint(session.mouse(), session.host(), 0, 0, PanelPart::Collapse);
    return click(collapse.x, collapse.y);
  });
  viewer->run(window);
  // Panel width follows the mouse one to one: a drag of 100 pixels adds exactly 100.
  EXPECT_DOUBLE_EQ(dump()["width"].get<double>(), width + 100);
  EXPECT_EQ(session.host().graphEditor.size(), 2u);
  EXPECT_NE(viewer->statusText().find("graph editor: 2 channels"), std::string::npos);
  EXPECT_EQ(dump()["collapsed"], 1);
}

TEST_F(ViewTest, TheWindowShowsTheViewportAsRenderDoesWithTheTimelineBelow) {
  const Picture &frame = viewer->paint();
  const Picture alone = renderViewport(session.host(), 0);
  ASSERT_EQ(alone.width(), 800);
  // The viewport is what remains of the 600 pixel window height once the timeline and the status
  // line have taken their strips; the width isn't shared.
  ASSERT_EQ(alone.height(), 600 - TIMELINE_HEIGHT - STATUS_HEIGHT);
  // Strides of 37 and 41 sample a grid instead of every pixel: x runs 0, 41, 82 up to 779, which
  // is 20 columns of the 800. The first mismatch ends the test, so a wrong picture doesn't print
  // hundreds of failures.
  for (int y = 0; y < alone.height(); y += 37)
    for (int x = 0; x < alone.width(); x += 41)
      ASSERT_EQ(frame.pixel(x, y), alone.pixel(x, y)) << x << ", " << y;
  const Rect timeline = viewer->timelineArea();
  // A pixel just inside the timeline must differ from the viewport's bottom row in the same
  // column, which shows that the strip was painted and the viewport doesn't run on into it.
  EXPECT_NE(frame.pixel(400, static_cast<int>(timeline.y + 5)), alone.pixel(400, alone.height() - 1));
}

TEST_F(ViewTest, AKnobDragChangesThePictureWhereTheBankIs) {
  const WindowPoint at = knob(1);
  // The picture before comes from renderViewport and the one after from the viewer. They can be
  // compared because both show the same viewport pixels from the top left corner, as the test
  // above checks.
  const Picture before = renderViewport(session.host(), 0);
  ScriptedWindow window;
  window.add(drag(at.x, at.y, 60, 0));
  viewer->run(window);
  const Picture &after = viewer->paint();
  int changed = 0;
  // One row of pixels through the knob is compared, from 10 left of its start to 10 past its end.
  // With the knob at x = 100 that is columns 90 to 169, and more than 10 of the 80 must differ.
  for (int x = static_cast<int>(at.x) - 10; x < at.x + 70; ++x)
    changed += after.pixel(x, static_cast<int>(at.y)) != before.pixel(x, static_cast<int>(at.y));
  EXPECT_GT(changed, 10);
}

TEST_F(ViewTest, ResizingTheWindowResizesTheViewportTheModuleDrawsIn) {
  handle(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 700));
  viewer->paint();
  EXPECT_EQ(viewer->paint().width(), 1024);
  EXPECT_EQ(dump()["viewWidth"].get<double>(), 1024);
  EXPECT_EQ(dump()["viewHeight"].get<double>(), 700 - TIMELINE_HEIGHT - STATUS_HEIGHT);
}

// ---- Time ----------------------------------------------------------------------------------

TEST_F(ViewTest, KeysStepFramesAndJumpToTheBanksKeys) {
  // Keys go in at 0.5 s and 2 s, then the time returns to frame 0 so that the steps below start
  // from a known place.
  run("frame 10\nkey Head/Position.X 0.5 1\nkey Head/MorphGroup/Smile 2 0.5\nframe 0\n");
  const double fps = session.host().fps();
  const std::vector<double> keys = bankKeyTimes(session.host(), 0);
  ASSERT_EQ(keys.back(), 2.0);
  struct Case {
    SDL_Keycode key;
    double time;
  };
  // The rows build on each other, each key starting where the last one left the time. At 30 frames
  // a second that gives frames 1, 2, 1, then 60 for End, 59, and at last the bank's first key.
  const Case cases[] = {{SDLK_RIGHT, 1 / fps},    {SDLK_RIGHT, 2 / fps},
                        {SDLK_LEFT, 1 / fps},     {SDLK_END, 2.0},
                        {SDLK_LEFT, 2 - 1 / fps}, {SDLK_HOME, keys.front()}};
  for (const Case &c : cases) {
    handle(keyDown(c.key));
    // Frame times such as 1 / 30 have no exact binary form, so times are compared within a
    // tolerance far smaller than a frame.
    EXPECT_NEAR(session.host().time(), c.time, 1e-9) << SDL_GetKeyName(c.key);
    EXPECT_NEAR(dump()["evalTime"].get<double>(), c.time, 1e-9);  // the bank heard of it
  }
}

TEST_F(ViewTest, SpacePlaysAFramePerSceneFrame) {
  handle(keyDown(SDLK_SPACE));
  EXPECT_TRUE(viewer->playing());
  // Half a second at 30 frames a second is 15 frames. After the second Space the same advance must
  // add nothing, so the count is still 15.
  viewer->advance(0.5);
  EXPECT_NEAR(session.host().time() * session.host().fps(), 15, 1e-9);
  handle(keyDown(SDLK_SPACE));
  viewer->advance(0.5);
  EXPECT_NEAR(session.host().time() * session.host().fps(), 15, 1e-9);
}

// A hand-made scene file can give a rate so small that frame / fps is no
// finite time: the window stays where it is and says why. One so large
// that a second holds millions of frames plays without hanging.
TEST_F(ViewTest, FramesWithoutAFiniteTimeAreNotGoneToAndHugeRatesPlay) {
  // Frame 1 at this rate would lie at 1 / 1e-320 seconds, beyond the largest double (about
  // 1.8e308), so the division gives infinity.
  session.host().setFps(1e-320);
  reopen();
  const Rect strip = viewer->timelineArea();
  // Both ways of asking for a frame are tried, a step by key and a click in the middle of the
  // timeline, as each has to refuse a time that isn't finite.
  const std::vector<std::vector<SDL_Event>> moves = {
      {keyDown(SDLK_RIGHT)}, click(strip.x + strip.width / 2, strip.y + 30)};
  for (const std::vector<SDL_Event> &move : moves) {
    for (const SDL_Event &e : move) handle(e);
    EXPECT_EQ(session.host().time(), 0);
    EXPECT_NE(viewer->statusText().find("has no finite time at"), std::string::npos)
        << viewer->statusText();
  }
  // Playing has to cope with this rate too: a whole second holds only 1e-320 of a frame, so the
  // time stays at 0.
  handle(keyDown(SDLK_SPACE));
  viewer->advance(1);
  EXPECT_EQ(session.host().time(), 0);

  session.host().setFps(1e7);
  reopen();
  handle(keyDown(SDLK_SPACE));
  viewer->advance(1);  // ten million frames' worth of time
  // Only a finite time past the start is required, not a given frame, so the viewer is free in how
  // far it gets at such a rate.
  EXPECT_TRUE(std::isfinite(session.host().time()));
  EXPECT_GT(session.host().time(), 0);
}

TEST_F(ViewTest, PressingInTheTimelineScrubs) {
  const Rect strip = viewer->timelineArea();
  ScriptedWindow window;
  // The drag starts at the middle of the strip and ends at three quarters of its width, so the
  // time must end well past the first frame.
  window.add(drag(strip.x + strip.width / 2, strip.y + 10, strip.width / 4, 0));
  viewer->run(window);
  const double frame = session.host().time() * session.host().fps();
  EXPECT_GT(frame, 1);
  // Scrubbing lands on whole frames. The comparison allows a few units in the last place, which
  // absorbs the rounding of time times fps.
  EXPECT_DOUBLE_EQ(frame, std::round(frame));
  EXPECT_NEAR(dump()["evalTime"].get<double>(), session.host().time(), 1e-12);
}

// ---- Save and quit ------------------------------------------------------------------------

TEST_F(ViewTest, CtrlSSavesTheSceneAndCtrlQQuitsEveryBank) {
  const WindowPoint at = knob(0);
  ScriptedWindow window;
  window.add(drag(at.x, at.y, 400, 0));
  // The order matters: the save leaves nothing unsaved for the quit to ask about, and the arrow
  // comes last to show that input after the quit is dropped. Left and right Ctrl are each used
  // once.
  window.add({keyDown(SDLK_s, KMOD_LCTRL), keyDown(SDLK_q, KMOD_RCTRL), keyDown(SDLK_RIGHT)});
  viewer->run(window);
  EXPECT_TRUE(viewer->quitting());
  EXPECT_DOUBLE_EQ(session.host().time(), 0);  // nothing after the quit is handled
  EXPECT_TRUE(dump()["sliders"][0]["path"].empty());  // "Quit" let go of the path names

  // The file holds the new key; a second session would share the module's services, so read it.
  std::ifstream file(out / "scene.json");
  // A missing or broken file makes parse throw, which fails the test here.
  const nlohmann::json saved = nlohmann::json::parse(file);
  bool keyed = false;
  // Objects without a "channels" entry count as having none, thanks to the empty default array;
  // indexing the entry directly would fail on them.
  for (const auto &object : saved["items"]["objects"])
    for (const auto &channel : object.value("channels", nlohmann::json::array()))
      if (object["name"] == "Head" && channel["name"] == "Position.X")
        for (const auto &key : channel["keys"])
          keyed = keyed || (key["time"] == 0.0 && key["value"] == 2.0);
  EXPECT_TRUE(keyed) << saved.dump();
}

TEST_F(ViewTest, ASaveThatFailsSaysSoInTheStatusLine) {
  Viewer elsewhere(session.host(), session.mouse(), out / "missing-dir" / "x" / "scene.json");
  std::filesystem::create_directories(out);
  // A plain file now stands where the save path needs a directory, so nothing can be created below
  // it. Its own directory has to exist first, and the temporary stream closes at the end of the
  // statement, before the save is tried.
  std::ofstream(out / "missing-dir") << "a file, not a directory";
  std::optional<InputEvent> save = translate(keyDown(SDLK_s, KMOD_LCTRL));
  elsewhere.handle(*save);
  EXPECT_NE(elsewhere.statusText().find("not saved"), std::string::npos) << elsewhere.statusText();
}

// ---- The configuration panel --------------------------------------------------------------

TEST_F(ViewTest, ThePanelOpensAsADialogAndItsControlsAnswerTheMouseAndKeyboard) {
  Scene &scene = session.host().scene();
  PanelSteps on{*viewer, session};
  ScriptedWindow window;
  window.add({keyDown(SDLK_p)});
  window.add([&] {  // open the Body group, then pick its Position.Y
    EXPECT_TRUE(viewer->panel());
    return on.clickTreeRow(scene.findGroup("Body"), nullptr);
  });
  window.add([&] { return on.clickTreeRow(nullptr, scene.findChannel("Body/Position.Y")); });
  window.add([&] { return typed(on.body("Label"), "Hop"); });
  window.add([&] { return typed(on.body("Range Max"), "3.5"); });
  window.add([&] {  // the pop-down's menu: choose the fourth colour preset
    std::vector<SDL_Event> events = PanelSteps::clickIn(on.body("Color Preset"));
    events.push_back(keyDown(SDLK_UNKNOWN));
    return events;
  });
  // Menu items count from 0, so 3 is the fourth. The item exists only while the menu is open, so
  // this has to be a step after the click that opens it.
  window.add([&] { return PanelSteps::clickIn(*on.window().menuItem(3)); });
  window.add([&] {  // the slider colour's green number
    const Rect colour = on.window().bodyOf(on.panel().control("#13"));
    // The control's body is a swatch followed by three equally wide number fields. If 90 pixels
    // remain after the swatch, each field is 30 wide and green, the middle one, starts 30 past the
    // swatch.
    const double third = (colour.width - SWATCH) / 3;
    return typed({colour.x + SWATCH + third, colour.y, third, colour.height}, "200");
  });
  window.add([&] { return PanelSteps::clickIn(on.body("Move Up")); });  // to the top
  window.add([&] { return PanelSteps::clickIn(on.window().closeButton()); });
  viewer->run(window);

  EXPECT_FALSE(viewer->panel());
  // gtest builds the message only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(session.host().panels().faults.empty()) << session.host().panels().faults.front();
  const auto bank = dump();
  // The count is asserted first because indexing a const JSON array past its end is undefined.
  ASSERT_EQ(bank["count"], 3);
  const auto &hop = bank["sliders"][1];  // moved up from the third place
  EXPECT_EQ(hop["channel"], "Body/Position.Y");
  EXPECT_EQ(hop["label"], "Hop");
  EXPECT_DOUBLE_EQ(hop["rangeMax"].get<double>(), 3.5);
  // The panel takes colour parts from 0 to 255 and the bank stores them from 0 to 1: 200 becomes
  // about 0.784.
  EXPECT_NEAR(hop["color"][1].get<double>(), 200 / 255.0, 1e-6);
  // The selection follows the slider that moved, from place 2 to place 1, and doesn't stay on the
  // old place.
  EXPECT_EQ(bank["selected"], 1);
}

TEST_F(ViewTest, EscapeDropsAnEditAndThenClosesThePanel) {
  PanelSteps on{*viewer, session};
  ScriptedWindow window;
  window.add({keyDown(SDLK_p)});
  window.add([&] {
    std::vector<SDL_Event> events = PanelSteps::clickIn(on.body("Label"));
    events.push_back(textInput("Gone"));
    events.push_back(keyDown(SDLK_ESCAPE));
    return events;
  });
  // The two Escapes are in separate steps so the state between them can be seen: the first ends
  // only the edit, and the panel must still be open for the second.
  window.add([&] {
    EXPECT_TRUE(viewer->panel());
    EXPECT_FALSE(viewer->panel()->editing());
    return std::vector<SDL_Event>{keyDown(SDLK_ESCAPE)};
  });
  viewer->run(window);
  EXPECT_FALSE(viewer->panel());
  EXPECT_NE(dump()["sliders"][0]["label"], "Gone");
}

// A number field reads what is typed as scripts and options read numbers.
TEST_F(ViewTest, ANumberFieldGivenNoNumberKeepsItsValue) {
  const int selected = dump()["selected"].get<int>();
  const auto rangeMax = [&] { return dump()["sliders"][selected]["rangeMax"].get<double>(); };
  // Each call is a whole panel session. A single Escape closes it only because typed() has already
  // ended the edit; during an edit Escape would drop the text and leave the panel open.
  const auto typeRangeMax = [&](const char *text) {
    PanelSteps on{*viewer, session};
    ScriptedWindow window;
    window.add({keyDown(SDLK_p)});
    window.add([&] { return typed(on.body("Range Max"), text); });
    window.add({keyDown(SDLK_ESCAPE)});
    viewer->run(window);
  };
  const double before = rangeMax();
  // Each text fails in its own way: a sign without digits, a leading plus, a value too large for a
  // double, and an exponent without digits.
  for (const char *text : {"-", "+5", "1e999", "2e"}) {
    SCOPED_TRACE(text);
    typeRangeMax(text);
    EXPECT_DOUBLE_EQ(rangeMax(), before);
  }
  // An exponent with digits is accepted: 5e1 is 50, and as the field shows percent the bank stores
  // 0.5.
  typeRangeMax("5e1");
  EXPECT_DOUBLE_EQ(rangeMax(), 0.5) << "50 %";
}

TEST_F(ViewTest, TheWheelScrollsTheChannelTree) {
  PanelSteps on{*viewer, session};
  ScriptedWindow window;
  int topBefore = -1, topAfter = -1;
  window.add({keyDown(SDLK_p)});
  window.add([&] {  // open every top-level group, so the tree outgrows its frame
    Scene &scene = session.host().scene();
    std::vector<SDL_Event> events;
    // All three clicks are worked out before the first is handled, so opening one group must not
    // shift the row of a group later in this list.
    for (const char *group : {"Camera", "Key Light", "Body"}) {
      std::vector<SDL_Event> more = on.clickTreeRow(scene.findGroup(group), nullptr);
      events.insert(events.end(), more.begin(), more.end());
    }
    return events;
  });
  // The top row is read after the groups have opened and before the wheel event is handled; the
  // next step reads it again. A negative wheel amount moves down the list, so the top row's number
  // must grow.
  window.add([&] {
    const Rect tree = on.body("All Channels");
    topBefore = shownTopRow(on.panel().control("All Channels"), &session.host().scene());
    return std::vector<SDL_Event>{wheel(tree.x + 20, tree.y + 20, -2)};
  });
  window.add([&] {
    topAfter = shownTopRow(on.panel().control("All Channels"), &session.host().scene());
    return std::vector<SDL_Event>{keyDown(SDLK_ESCAPE)};
  });
  viewer->run(window);
  EXPECT_GT(topAfter, topBefore);
}

// ---- A real window ----------------------------------------------------------------------

// Xvfb on a display of its own while the test runs: Xvfb picks a free
// display and writes its number to a pipe (-displayfd).
class VirtualDisplay {
 public:
  // Every failure leaves the name empty, which the tests take as the sign to skip. The constructor
  // blocks until the server has written its display number or has gone.
  VirtualDisplay() {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // The child needs just the write end, which stays open across execl because pipe() sets no
      // close-on-exec flag.
      close(pipeEnds[0]);
      const std::string fd = std::to_string(pipeEnds[1]);
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
            "-nolisten", "tcp", static_cast<char *>(nullptr));
      // Reached only if execl fails. _exit skips the exit handlers and stdio buffers copied from
      // the test process, which exit would run and flush a second time.
      _exit(127);
    }
    // The parent has to close its own write end: while it is open, read never reports end of file,
    // and the loop below would hang if the server died without writing.
    close(pipeEnds[1]);
    // The number arrives as digits ended by a newline, so "99\n" becomes ":99". End of file or a
    // read error ends the loop too.
    std::string number;
    char c = 0;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipeEnds[0]);
    if (pid_ > 0 && !number.empty()) name_ = ":" + number;
  }
  // The check on pid_ is vital: after a failed fork it is -1, and kill(-1, ...) would signal every
  // process the user may signal. waitpid then reaps the server so that no zombie is left.
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string &name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

TEST_F(ViewTest, SmokeARealWindowUnderXvfbTakesADragAndQuits) {
  // Declared before the window so that it is destroyed after it: the X server must outlive the SDL
  // window connected to it.
  VirtualDisplay display;
  if (display.name().empty()) GTEST_SKIP() << "no Xvfb";
#ifdef __SANITIZE_ADDRESS__
  // SDL's X11 start-up threads keep memory for the life of the process,
  // which the leak checker counts at exit; the headless tests cover our code.
  GTEST_SKIP() << "SDL's X11 threads keep memory the leak checker would count";
#endif
  // Both variables must be set before the window is made, since SDL reads them when its video part
  // starts.
  setenv("DISPLAY", display.name().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  SdlWindow window("view test", 800, 600);
  // The viewer takes the size the real window got and paints once before the knob's place is asked
  // for, so the drag is aimed at the layout on screen.
  viewer->resize(window.width(), window.height());
  viewer->paint();
  const WindowPoint at = knob(0);
  for (const SDL_Event &e : drag(at.x, at.y, 400, 0)) {
    // SDL_PushEvent wants a non-const pointer and copies the event into its queue, so a copy that
    // lives for one turn of the loop is enough.
    SDL_Event copy = e;
    SDL_PushEvent(&copy);
  }
  // Saved first: with changes unsaved, Ctrl+Q would ask.
  for (SDL_Event e : {keyDown(SDLK_s, KMOD_LCTRL), keyDown(SDLK_q, KMOD_LCTRL)}) SDL_PushEvent(&e);
  viewer->run(window);
  // The variable belongs to the whole process, so it is cleared to keep later tests from being
  // sent to the X11 driver.
  unsetenv("SDL_VIDEODRIVER");
  EXPECT_TRUE(viewer->quitting());
  EXPECT_DOUBLE_EQ(dump()["sliders"][0]["value"].get<double>(), 2);
}

// In a real window the keyboard's state gives a press its Shift: a
// Shift+drag of the key diamond at frame 20 moves the bank's key to 24.
TEST_F(ViewTest, SmokeARealWindowUnderXvfbMovesKeysInTime) {
  VirtualDisplay display;
  if (display.name().empty()) GTEST_SKIP() << "no Xvfb";
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "SDL's X11 threads keep memory the leak checker would count";
#endif
  // 0.666... s is frame 20 at 30 frames a second. The current time is put on frame 5, away from
  // both the key's old place and its new one.
  run("key Head/Position.X 0.6666666666666666 0.7\nframe 5\n");
  reopen();
  setenv("DISPLAY", display.name().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  SdlWindow window("view test", 800, 600);
  viewer->resize(window.width(), window.height());
  viewer->paint();
  const Rect strip = viewer->timelineArea();
  const FrameSpan span = viewer->timelineSpan();
  const double from = frameX(strip, span, 20), to = frameX(strip, span, 24);
  for (SDL_Event e : drag(from, keyDiamondY(strip), to - from, 0)) SDL_PushEvent(&e);
  for (SDL_Event e : {keyDown(SDLK_s, KMOD_LCTRL), keyDown(SDLK_q, KMOD_LCTRL)}) SDL_PushEvent(&e);
  // SDL's mouse events carry no modifiers, so Shift has to be in SDL's global keyboard state while
  // run handles the queue. It is reset afterwards or later tests would see Shift held.
  SDL_SetModState(KMOD_LSHIFT);
  viewer->run(window);
  SDL_SetModState(KMOD_NONE);
  unsetenv("SDL_VIDEODRIVER");
  EXPECT_TRUE(viewer->quitting());
  // Both places are checked: an empty frame 20 shows that the key was moved and not copied, and
  // its value must arrive unchanged.
  EXPECT_FALSE(keyAt("Head/Position.X", 20 / 30.0));
  EXPECT_EQ(keyAt("Head/Position.X", 24 / 30.0), 0.7);
}

TEST(ViewWindow, OpensWithoutADisplayOnTheDummyDriver) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  try {
    SdlWindow window("dummy", 320, 200);
    Picture frame(320, 200);
    window.present(frame);
    EXPECT_EQ(window.width(), 320);
    EXPECT_EQ(window.height(), 200);
  } catch (const std::runtime_error &error) {
    // GTEST_SKIP returns from the test at once, so the variable has to be cleared here as well as
    // on the normal way out.
    unsetenv("SDL_VIDEODRIVER");
    GTEST_SKIP() << error.what();
  }
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace simhost::view
