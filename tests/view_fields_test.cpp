// The configuration panel's fields edit as fields do everywhere (Tab and
// Shift+Tab, Ctrl+A, a double-click on a word, typing over a selection),
// and the window's small things: its title follows Save As, its notices
// expire, the hover outline returns after a dialog, a press reaches as far
// to each side of a knob, "ms a picture" is the painting's own time, and a
// knob drag that keyed nothing says so.
#include <fstream>

#include "simhost/render/fontmetrics.h"
#include "view_fixture.h"

namespace simhost::view {
namespace {

SDL_Event doubleClickPress(double x, double y) {
  SDL_Event e = mouseButton(SDL_MOUSEBUTTONDOWN, x, y);
  e.button.clicks = 2;
  return e;
}

// A window that remembers the titles it was given.
class TitledWindow : public ScriptedWindow {
 public:
  void setTitle(const std::string &title) override { titles.push_back(title); }
  std::vector<std::string> titles;
};

// ---- Fields ----------------------------------------------------------------------------

TEST_F(ViewTest, TabAndShiftTabMoveBetweenFieldsKeepingEditsAndCtrlASelectsAll) {
  PanelSteps on{*viewer, session};
  ScriptedWindow window;
  const Control *label = nullptr;
  std::string seen;
  window.add({keyDown(SDLK_p)});
  window.add([&] {
    label = &on.panel().control("Label");
    std::vector<SDL_Event> events = PanelSteps::clickIn(on.body("Label"));
    events.push_back(keyDown(SDLK_a, KMOD_LCTRL));
    events.push_back(textInput("Hop"));  // over the whole text
    events.push_back(keyDown(SDLK_TAB));
    return events;
  });
  window.add([&] {
    const PanelWindow &w = on.window();
    EXPECT_TRUE(w.editing() && w.editing() != label);  // the next field
    EXPECT_EQ(w.selection(), std::make_pair(std::size_t{0}, w.editText().size()));
    return std::vector<SDL_Event>{keyDown(SDLK_TAB, KMOD_LSHIFT)};
  });
  window.add([&] {
    const PanelWindow &w = on.window();
    EXPECT_EQ(w.editing(), label);
    seen = w.editText();  // the edit was kept
    EXPECT_EQ(w.selection(), std::make_pair(std::size_t{0}, std::size_t{3}));
    return std::vector<SDL_Event>{textInput("Jaw"), keyDown(SDLK_RETURN), keyDown(SDLK_ESCAPE)};
  });
  viewer->run(window);
  EXPECT_EQ(seen, "Hop");
  EXPECT_EQ(dump()["sliders"][dump()["selected"].get<int>()]["label"], "Jaw");
}

TEST_F(ViewTest, ADoubleClickSelectsTheWordUnderThePointerAndTypingReplacesIt) {
  PanelSteps on{*viewer, session};
  ScriptedWindow window;
  window.add({keyDown(SDLK_p)});
  window.add([&] { return typed(on.body("Label"), "Head up high"); });
  window.add([&] {
    const Rect field = on.body("Label");
    const double middleOfUp = field.x + FIELD_PADDING + measureTextWidth("Head ") +
                              measureTextWidth("up") / 2.0;
    std::vector<SDL_Event> events = PanelSteps::clickIn(field);
    events.push_back(doubleClickPress(middleOfUp, field.y + field.height / 2));
    events.push_back(mouseButton(SDL_MOUSEBUTTONUP, middleOfUp, field.y + field.height / 2));
    return events;
  });
  window.add([&] {
    EXPECT_EQ(on.window().selection(), std::make_pair(std::size_t{5}, std::size_t{7}));
    return std::vector<SDL_Event>{textInput("down"), keyDown(SDLK_LEFT), keyDown(SDLK_LEFT),
                                  keyDown(SDLK_BACKSPACE), keyDown(SDLK_RETURN),
                                  keyDown(SDLK_ESCAPE)};
  });
  viewer->run(window);
  EXPECT_EQ(dump()["sliders"][dump()["selected"].get<int>()]["label"], "Head dwn high");
}

// ---- Small things ----------------------------------------------------------------------

TEST_F(ViewTest, TheTitleFollowsSaveAs) {
  TitledWindow window;
  window.add({keyDown(SDLK_s, KMOD_LCTRL | KMOD_LSHIFT)});
  window.add([&] {
    // The name opens selected: End keeps it, then "scene.json" goes.
    std::vector<SDL_Event> events{keyDown(SDLK_END)};
    events.insert(events.end(), 10, keyDown(SDLK_BACKSPACE));
    events.push_back(textInput("other.json"));
    events.push_back(keyDown(SDLK_RETURN));
    return events;
  });
  viewer->run(window);
  ASSERT_EQ(window.titles.size(), 1u);
  EXPECT_EQ(window.titles.back(), windowTitle(out / "other.json"));
}

// The preset pop-down shows a preset's name, or "(none)" once the colour
// was set by hand: never a blank box.
TEST_F(ViewTest, TheColourPresetBoxSaysNoneOnceTheColourIsSetByHand) {
  PanelSteps on{*viewer, session};
  std::vector<int> textPixels;
  auto count = [&] {  // bright text pixels where the item's name goes
    const Rect box = on.body("Color Preset");
    const Picture &shown = viewer->paint();
    int bright = 0;
    for (int y = static_cast<int>(box.y) + 3; y < box.y + box.height - 3; ++y)
      for (int x = static_cast<int>(box.x + box.width / 3); x < box.x + box.width - 16; ++x)
        bright += shown.pixel(x, y)[0] > 140;
    textPixels.push_back(bright);
    return std::vector<SDL_Event>{};
  };
  perform([&](ScriptedWindow &w) {
    w.add({keyDown(SDLK_p)});
    w.add(count);  // the panel opens on no preset
    w.add([&] { return PanelSteps::clickIn(on.body("Color Preset")); });
    w.add([&] { return PanelSteps::clickIn(*on.window().menuItem(11)); });  // Red
    w.add([&] {
      EXPECT_EQ(on.panel().control("Color Preset").integer, 11);
      const Rect colour = on.window().bodyOf(on.panel().control("#13"));
      const double third = (colour.width - SWATCH) / 3;
      return typed({colour.x + SWATCH, colour.y, third, colour.height}, "200");
    });
    w.add(count);
    w.add({keyDown(SDLK_ESCAPE)});
  });
  ASSERT_EQ(textPixels.size(), 2u);
  EXPECT_GT(textPixels[0], 5);
  EXPECT_GT(textPixels[1], 5);
  EXPECT_EQ(NO_ITEM_TEXT, std::string("(none)"));
}

// The Save As line: opened with the name selected, so typing replaces it;
// Ctrl+A selects it again, Home and End move the caret, a double-click
// takes a word, a click puts the caret where it lands.
TEST(ViewPrompt, TheNameLineEditsAsEveryFieldDoes) {
  Prompt box("Save As", {"Save the scene under this file name:"}, {"Save", "Cancel"},
             "/work/shots/scene.json");
  box.place(800, 600);
  auto key = [&](Key k, bool ctrl = false) {
    InputEvent e;
    e.kind = InputEvent::Kind::KeyDown;
    e.key = k;
    e.ctrl = ctrl;
    box.handle(e);
  };
  auto type = [&](const char *text) {
    InputEvent e;
    e.kind = InputEvent::Kind::Text;
    e.text = text;
    box.handle(e);
  };
  auto press = [&](const std::string &before, int clicks) {
    InputEvent e;
    e.kind = InputEvent::Kind::Press;
    e.x = box.field().x + 4 + measureTextWidth(before.c_str()) + 1;
    e.y = box.field().y + box.field().height / 2;
    e.clicks = clicks;
    box.handle(e);
  };
  EXPECT_EQ(box.fieldEdit()->selection(), (std::pair<std::size_t, std::size_t>{0, 22}));
  type("take2.json");
  EXPECT_EQ(box.fieldText(), "take2.json");  // typed over, not after
  key(Key::A, true);
  type("/work/shots/scene.json");
  key(Key::Home);
  type("\xc3\xa9");  // one character of two bytes
  EXPECT_EQ(box.fieldText(), "\xc3\xa9/work/shots/scene.json");
  key(Key::Right);
  key(Key::Backspace);
  EXPECT_EQ(box.fieldText(), "\xc3\xa9work/shots/scene.json");
  key(Key::Home);
  key(Key::Delete);  // the whole character
  EXPECT_EQ(box.fieldText(), "work/shots/scene.json");
  press("work/sh", 2);
  type("takes");
  EXPECT_EQ(box.fieldText(), "work/takes/scene.json");
  key(Key::End);
  key(Key::Backspace);
  EXPECT_EQ(box.fieldText(), "work/takes/scene.jso");
  press("work/", 1);
  type("my");
  EXPECT_EQ(box.fieldText(), "work/mytakes/scene.jso");
  EXPECT_EQ(box.focus(), 0);  // the caret keys left the buttons' focus alone
}

// Declining to write over a file goes back to the name, to type another.
TEST_F(ViewTest, CancelOnTheOverwriteQuestionGoesBackToTheNameBox) {
  std::ofstream(out / "taken.json") << "someone's work";
  ScriptedWindow window;
  window.add({keyDown(SDLK_s, KMOD_LCTRL | KMOD_LSHIFT)});
  window.add([&] {
    return std::vector<SDL_Event>{textInput((out / "taken.json").string().c_str()),
                                  keyDown(SDLK_RETURN)};
  });
  window.add([&] {
    EXPECT_TRUE(viewer->prompt() && viewer->prompt()->title() == "Save");
    return std::vector<SDL_Event>{keyDown(SDLK_RETURN)};  // Cancel has the focus
  });
  window.add([&] {
    const Prompt *box = viewer->prompt();
    EXPECT_TRUE(box && box->title() == "Save As");
    EXPECT_EQ(box ? box->fieldText() : "", (out / "taken.json").string());
    return std::vector<SDL_Event>{textInput((out / "free.json").string().c_str()),
                                  keyDown(SDLK_RETURN)};
  });
  viewer->run(window);
  EXPECT_FALSE(viewer->prompt());
  EXPECT_TRUE(std::filesystem::exists(out / "free.json"));
  std::ifstream taken(out / "taken.json");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(taken), {}), "someone's work");
}

TEST_F(ViewTest, ANoticeLeavesTheStatusLineAfterItsSeconds) {
  ScriptedWindow window;
  window.add({keyDown(SDLK_n)});
  window.add([&] {
    EXPECT_NE(viewer->statusText().find("made bank 2"), std::string::npos);
    window.clock += MESSAGE_SECONDS;
    return std::vector<SDL_Event>{keyDown(SDLK_RIGHT)};
  });
  viewer->run(window);
  EXPECT_EQ(viewer->statusText().find("made bank 2"), std::string::npos) << viewer->statusText();
}

TEST_F(ViewTest, TheHoverOutlineComesBackWhenTheDialogCloses) {
  const WindowPoint at = knob(0);
  ScriptedWindow window;
  window.add({motion(at.x, at.y), keyDown(SDLK_p)});
  window.add([&] {
    EXPECT_EQ(viewer->hovered(), HandleRef{});  // the dialog covers the bank
    return std::vector<SDL_Event>{keyDown(SDLK_ESCAPE)};
  });
  viewer->run(window);
  EXPECT_EQ(viewer->hovered(), (HandleRef{0, 0}));
}

// The knob's handle point is a corner of its icon: a press as far to the
// right of the icon's middle as another to its left takes it too.
TEST_F(ViewTest, APressReachesAsFarToEachSideOfAKnobsMiddle) {
  const WindowPoint point = knob(1);
  const std::optional<WindowPoint> centre = drawnCentre(session.mouse().displayList(0), point);
  ASSERT_TRUE(centre);
  const double middle = centre->x, y = centre->y;
  for (double reach : {-0.8 * REACH_RADIUS, 0.8 * REACH_RADIUS}) {
    SCOPED_TRACE(reach);
    EXPECT_EQ(session.mouse().handleAt(0, middle + reach, y), (HandleRef{0, 3}));
    handle(mouseButton(SDL_MOUSEBUTTONDOWN, middle + reach, y));
    EXPECT_EQ(session.mouse().grabbedHandle(), 3);
    handle(mouseButton(SDL_MOUSEBUTTONUP, middle + reach, y));
  }
}

// With the first knob far left and the second in the middle, a press in
// the lower half of the first row, over the second's knob column, is the
// first row's: it takes no handle of the row below.
TEST_F(ViewTest, APressInARowTakesNoHandleOfTheNextRow) {
  run("drag knob 0 -400\n");
  reopen();
  const DisplayList &drawn = session.mouse().displayList(0);
  const std::optional<WindowPoint> first = drawnCentre(drawn, knob(0));
  const std::optional<WindowPoint> second = drawnCentre(drawn, knob(1));
  ASSERT_TRUE(first && second);
  ASSERT_GT(second->x - first->x, 2 * REACH_RADIUS);
  const int secondKnob = *handleMap(session.host(), 0).indexOf(SliderHandle{1, SliderPart::Knob});
  struct Case {
    double y;
    int taken;  // -1: nothing
  };
  const Case cases[] = {
      {first->y + ROW_REACH - 1, -1},           // the first row's lower part
      {second->y - ROW_REACH + 1, secondKnob},  // the second row's upper part
      {second->y, secondKnob},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.y - first->y);
    EXPECT_EQ(session.mouse().handleAt(0, second->x, c.y).index, c.taken);
    handle(mouseButton(SDL_MOUSEBUTTONDOWN, second->x, c.y));
    EXPECT_EQ(session.mouse().grabbedHandle(), c.taken);
    handle(mouseButton(SDL_MOUSEBUTTONUP, second->x, c.y));
  }
}

// N puts the new bank beside the others: every handle of its title strip
// takes its own bank, and a click on its collapse button collapses it alone.
TEST_F(ViewTest, ANewBankIsPlacedWhereItsHandlesAreItsOwn) {
  press(SDLK_n);
  ASSERT_EQ(session.host().instanceCount(), 2u);
  const nlohmann::ordered_json first = dump(), made = dumpBank(session.host(), 1);
  const double gap =
      made["x"].get<double>() - (first["x"].get<double>() + first["width"].get<double>());
  const double below =
      made["y"].get<double>() - (first["y"].get<double>() + first["height"].get<double>());
  EXPECT_TRUE(gap > 0 || below > 0) << made.dump();
  const HandleMap handles = handleMap(session.host(), 1);
  for (PanelPart part :
       {PanelPart::Resize, PanelPart::Move, PanelPart::Collapse, PanelPart::Graph}) {
    SCOPED_TRACE(static_cast<int>(part));
    const WindowPoint at = fixture::panelPoint(session.mouse(), session.host(), 1, 0, part);
    EXPECT_EQ(session.mouse().handleAt(0, at.x, at.y), (HandleRef{1, *handles.indexOf(part)}));
  }
  const WindowPoint collapse =
      fixture::panelPoint(session.mouse(), session.host(), 1, 0, PanelPart::Collapse);
  perform(click(collapse.x, collapse.y));
  EXPECT_EQ(dumpBank(session.host(), 1)["collapsed"], 1);
  EXPECT_EQ(dump()["collapsed"], 0);
}

TEST_F(ViewTest, MsAPictureIsThePaintingsOwnTimeAndNothingWhenIdle) {
  ScriptedWindow window;  // its clock moves 0.01 s at every look
  for (int i = 0; i < 4; ++i) window.add({keyDown(SDLK_RIGHT)});
  viewer->run(window);
  const std::string streaming = viewer->statusText();
  EXPECT_NE(streaming.find("10.0 ms a picture"), std::string::npos) << streaming;
  ScriptedWindow later;  // a picture after a pause
  later.clock = window.clock + 5;
  viewer->run(later);
  EXPECT_EQ(later.presented, 1);
  EXPECT_EQ(viewer->statusText().find("ms a picture"), std::string::npos) << viewer->statusText();
}

// A stream of pictures that stops leaves no figures on the idle window: the
// loop paints once more without them, and then nothing more.
TEST_F(ViewTest, AnEndedStreamRepaintsTheStatusWithoutItsFigures) {
  ScriptedWindow window;
  for (int i = 0; i < 120; ++i) {  // a picture every 0.02 s for more than a second
    window.add({keyDown(SDLK_RIGHT)});
    window.idle(0.0);
  }
  std::string streaming;
  window.add([&] {
    streaming = viewer->statusText();
    return std::vector<SDL_Event>{};
  });
  window.idle(1);
  viewer->run(window);
  EXPECT_NE(streaming.find("/s, "), std::string::npos) << streaming;
  EXPECT_NE(streaming.find(" ms a picture"), std::string::npos) << streaming;
  EXPECT_EQ(window.presented, 1 + 120 + 1);  // the first picture, one a key, the stream's end
  const std::string idle = viewer->statusText();
  EXPECT_EQ(idle.find("ms a picture"), std::string::npos) << idle;
  EXPECT_EQ(idle.find("/s"), std::string::npos) << idle;
}

TEST_F(ViewTest, AKnobDragThatKeyedNothingSaysSo) {
  run("panel open\nauto-key off\npanel close\nframe 4\n");
  const WindowPoint at = knob(0);
  ScriptedWindow window;
  window.add(drag(at.x, at.y, 100, 0));
  viewer->run(window);
  EXPECT_NE(viewer->statusText().find("no key changed at frame 4"), std::string::npos)
      << viewer->statusText();
}

}  // namespace
}  // namespace simhost::view
