// The window as an animator works it: presses take where knobs and buttons
// are drawn, the module's messages show over the dialog, work is not lost
// on quit or overwritten unasked, field text fits its box, the channel tree
// holds still when a group opens, and playback loops over the bank's keys
// or the play range.
#include <fstream>

#include "handle_points.h"
#include "simhost/view/view.h"
#include "view_fixture.h"

namespace simhost::view {
namespace {

std::string fileText(const std::filesystem::path &path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// ---- Grabbing what is drawn ------------------------------------------------------------

TEST_F(ViewTest, APressAtTheMiddleOfEachKnobAndKeyButtonTakesItsHandle) {
  const DisplayList drawn = drawOverlays(session.host(), 0);
  for (int slider = 0; slider < 2; ++slider)
    for (SliderPart part : {SliderPart::Knob, SliderPart::PrevKey, SliderPart::NextKey}) {
      const int index =
          handleMap(session.host(), 0).indexOf(SliderHandle{slider, part}).value_or(-1);
      SCOPED_TRACE("handle " + std::to_string(index));
      const std::optional<WindowPoint> middle = drawnCentre(
          drawn, fixture::sliderPoint(session.mouse(), session.host(), 0, 0, slider, part));
      ASSERT_TRUE(middle);
      handle(motion(middle->x, middle->y));
      EXPECT_EQ(viewer->hovered(), (HandleRef{0, index}));  // shown before the press
      handle(mouseButton(SDL_MOUSEBUTTONDOWN, middle->x, middle->y));
      EXPECT_EQ(session.mouse().grab(), Grab::Handle);
      EXPECT_EQ(session.mouse().grabbedHandle(), index);
      handle(mouseButton(SDL_MOUSEBUTTONUP, middle->x, middle->y));
    }
  EXPECT_EQ(session.mouse().pickRadius(), REACH_RADIUS);
}

TEST_F(ViewTest, TheHandleUnderThePointerIsOutlinedAndAPressWellAwayTakesNothing) {
  const WindowPoint at = knob(1);
  const std::optional<WindowPoint> middle = drawnCentre(drawOverlays(session.host(), 0), at);
  ASSERT_TRUE(middle);
  const int x = static_cast<int>(middle->x - 4) - 3, y = static_cast<int>(middle->y);  // left of it
  const auto before = viewer->paint().pixel(x, y);
  handle(motion(middle->x, middle->y));
  const auto outlined = viewer->paint().pixel(x, y);
  EXPECT_NE(outlined, before);
  EXPECT_GT(outlined[0], 230);  // the outline's warm yellow
  EXPECT_LT(outlined[2], 100);

  const double away = at.y + 200;  // below the bank
  handle(motion(at.x, away));
  EXPECT_EQ(viewer->hovered(), HandleRef{});
  handle(mouseButton(SDL_MOUSEBUTTONDOWN, at.x, away));
  EXPECT_EQ(session.mouse().grab(), Grab::Nothing);
  handle(mouseButton(SDL_MOUSEBUTTONUP, at.x, away));
}

// A collapsed bank still places its rows' handles, but draws no icon there:
// the pointer over one outlines nothing, and a press there changes nothing.
TEST_F(ViewTest, OverACollapsedBanksHiddenKnobNothingIsOutlinedAndAPressKeysNothing) {
  run("click collapse\n");
  const WindowPoint at = knob(1);
  handle(motion(at.x, at.y + 200));  // well away
  const Picture &away = viewer->paint();
  std::vector<std::array<uint8_t, 4>> before;
  for (int dy = -12; dy <= 12; ++dy)
    for (int dx = -12; dx <= 12; ++dx) before.push_back(away.pixel(at.x + dx, at.y + dy));
  handle(motion(at.x, at.y));
  const Picture &over = viewer->paint();
  std::size_t i = 0;
  for (int dy = -12; dy <= 12; ++dy)
    for (int dx = -12; dx <= 12; ++dx)
      EXPECT_EQ(over.pixel(at.x + dx, at.y + dy), before[i++]) << dx << ", " << dy;
  const std::string file = saveScene(session.host());
  for (const SDL_Event &event : drag(at.x, at.y, 40, 0)) handle(event);
  EXPECT_EQ(saveScene(session.host()), file);
}

// ---- The module's messages -------------------------------------------------------------

TEST_F(ViewTest, AMessageRaisedInTheDialogShowsInABoxOverItAndFreshInTheStatusLine) {
  Scene &scene = session.host().scene();
  PanelSteps on{*viewer, session};
  ScriptedWindow window;
  window.add({keyDown(SDLK_p)});
  // Head/Position.X is the bank's already: picking it again makes the module warn.
  window.add([&] { return on.clickTreeRow(scene.findGroup("Head"), nullptr); });
  window.add([&] { return on.clickTreeRow(nullptr, scene.findChannel("Head/Position.X")); });
  window.add([&] {
    const Prompt *box = viewer->prompt();
    EXPECT_TRUE(box && viewer->panel());
    if (box) {
      EXPECT_EQ(box->title(), "Warning");
      EXPECT_EQ(box->lines().front(), "Duplicate channel ID or channel name");
      const Rect ok = box->button(0);
      const auto shown =
          viewer->paint().pixel(static_cast<int>(ok.x + 4), static_cast<int>(ok.y + 4));
      EXPECT_GT(shown[2], shown[0] + 60);  // the focused OK button's blue, over the dialog
    }
    EXPECT_NE(viewer->statusText().find("Duplicate channel"), std::string::npos);
    return std::vector<SDL_Event>{keyDown(SDLK_ESCAPE)};  // answers the box only
  });
  window.add([&] {
    EXPECT_FALSE(viewer->prompt());
    EXPECT_TRUE(viewer->panel());
    return std::vector<SDL_Event>{keyDown(SDLK_ESCAPE)};
  });
  window.add([&] {
    EXPECT_FALSE(viewer->panel());
    window.clock += MESSAGE_SECONDS;
    return std::vector<SDL_Event>{keyDown(SDLK_RIGHT)};
  });
  viewer->run(window);
  EXPECT_EQ(viewer->statusText().find("Duplicate channel"), std::string::npos);
  EXPECT_EQ(dump()["count"], 2);
}

// ---- Never losing work ---------------------------------------------------------------

struct QuitCase {
  const char *name;
  std::vector<SDL_Event> answer;  // to the question, if any
  bool quits, written;
};

class QuitTest : public ViewTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitTest, QuitWithUnsavedChangesAsksAndWritesOnlyOnSave) {
  const QuitCase &c = GetParam();
  const WindowPoint at = knob(0);
  ScriptedWindow window;
  window.add(drag(at.x, at.y, 100, 0));
  window.add({keyDown(SDLK_q, KMOD_LCTRL)});
  window.add([&] {
    EXPECT_TRUE(viewer->unsaved());
    EXPECT_FALSE(viewer->quitting());
    EXPECT_TRUE(viewer->prompt() && viewer->prompt()->title() == "Quit");
    return c.answer;
  });
  viewer->run(window);
  EXPECT_EQ(viewer->quitting(), c.quits);
  EXPECT_EQ(std::filesystem::exists(out / "scene.json"), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QuitTest,
    ::testing::Values(QuitCase{"NoAnswer", {}, false, false},
                      QuitCase{"Save", {keyDown(SDLK_RETURN)}, true, true},
                      QuitCase{
                          "DontSave", {keyDown(SDLK_RIGHT), keyDown(SDLK_RETURN)}, true, false},
                      QuitCase{"Cancel", {keyDown(SDLK_ESCAPE)}, false, false},
                      QuitCase{"CloseButton", {windowEvent(SDL_WINDOWEVENT_CLOSE)}, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ViewTest, NothingChangedQuitsAtOnceAndTimeAloneIsNoChange) {
  handle(keyDown(SDLK_RIGHT));
  handle(keyDown(SDLK_q, KMOD_LCTRL));
  EXPECT_TRUE(viewer->quitting());
  EXPECT_FALSE(viewer->prompt());
}

TEST_F(ViewTest, CtrlSWritesOverTheOpenedFileOnlyOnceToldSo) {
  const std::filesystem::path opened = out / "opened.json";
  saveSceneFile(session.host(), opened);
  const std::string original = fileText(opened);
  viewer = std::make_unique<Viewer>(session.host(), session.mouse(), opened, 800, 600);
  run("frame 5\nkey Head/Position.X 0.2 0.7\n");

  const SDL_Event save = keyDown(SDLK_s, KMOD_LCTRL);
  for (SDL_Keycode answer : {SDLK_RETURN, SDLK_ESCAPE}) {
    handle(save);
    ASSERT_TRUE(viewer->prompt());
    EXPECT_EQ(viewer->prompt()->buttons().front(), "Overwrite");
    EXPECT_EQ(viewer->prompt()->focus(), 1);  // Cancel: Enter out of habit writes nothing
    handle(keyDown(answer));
    EXPECT_FALSE(viewer->prompt());
    EXPECT_EQ(fileText(opened), original) << SDL_GetKeyName(answer);  // cancelled: untouched
  }

  handle(save);
  handle(keyDown(SDLK_LEFT));
  handle(keyDown(SDLK_RETURN));  // overwrite
  EXPECT_FALSE(viewer->prompt());
  EXPECT_NE(fileText(opened), original);
  EXPECT_FALSE(viewer->unsaved());

  run("key Head/Position.X 0.4 0.1\n");
  handle(save);  // said once: no more questions
  EXPECT_FALSE(viewer->prompt());
  EXPECT_FALSE(viewer->unsaved());
}

// A bank saved where the window has room for it, but the host's smaller
// default views would not, reopens where it was; saving it again unchanged
// writes the same file.
TEST_F(ViewTest, AReopenedBankIsWhereItWasSavedAndSavingItUnchangedWritesTheSameFile) {
  viewer.reset();
  session.host().viewports().at(0).width = DEFAULT_WIDTH;
  session.host().viewports().at(0).height = DEFAULT_HEIGHT - TIMELINE_HEIGHT - STATUS_HEIGHT;
  session.redraw();
  const double x = dump()["x"].get<double>(), y = dump()["y"].get<double>();
  run("drag move " + std::to_string(600 - x) + " " + std::to_string(450 - y) + "\n");
  ASSERT_EQ(dump()["x"], 600);
  ASSERT_EQ(dump()["y"], 450);
  const std::filesystem::path file = out / "placed.json";
  saveSceneFile(session.host(), file);
  const std::string saved = fileText(file);
  const Viewports fresh;  // the views as a host that just started has them
  for (int v = 0; v < fresh.count(); ++v) {
    session.host().viewports().at(v).width = fresh.at(v).width;
    session.host().viewports().at(v).height = fresh.at(v).height;
  }

  auto window = std::make_unique<ScriptedWindow>();
  // Ctrl+S over the opened file asks: Overwrite, then quit.
  window->add({keyDown(SDLK_s, KMOD_LCTRL), keyDown(SDLK_LEFT), keyDown(SDLK_RETURN),
               keyDown(SDLK_q, KMOD_LCTRL)});
  viewScene(session, file, [&] { return std::unique_ptr<Frontend>(std::move(window)); });
  EXPECT_EQ(dump()["x"], 600);
  EXPECT_EQ(dump()["y"], 450);
  EXPECT_EQ(dump()["viewWidth"], DEFAULT_WIDTH);
  EXPECT_EQ(fileText(file), saved);
}

TEST_F(ViewTest, CtrlShiftSSavesUnderATypedName) {
  ScriptedWindow window;
  window.add({keyDown(SDLK_s, KMOD_LCTRL | KMOD_LSHIFT)});
  window.add([&] {
    EXPECT_TRUE(viewer->prompt() && viewer->prompt()->hasField());
    EXPECT_EQ(viewer->prompt()->fieldText(), (out / "scene.json").string());
    // The name opens selected: End keeps it, then "scene.json" goes.
    std::vector<SDL_Event> events{keyDown(SDLK_END)};
    events.insert(events.end(), 10, keyDown(SDLK_BACKSPACE));
    events.push_back(textInput("other.json"));
    events.push_back(keyDown(SDLK_RETURN));
    return events;
  });
  viewer->run(window);
  EXPECT_TRUE(std::filesystem::exists(out / "other.json"));
  EXPECT_FALSE(std::filesystem::exists(out / "scene.json"));
  EXPECT_EQ(viewer->scenePath(), out / "other.json");
}

// ---- The dialog's text and tree ------------------------------------------------------

// The underscore sits lowest of the title's letters; it must show inside
// the field's frame, at the panel's own size and at twice that.
TEST_F(ViewTest, AFieldShowsTheBottomOfItsText) {
  PanelSteps on{*viewer, session};
  ScriptedWindow window;
  int bright[2] = {0, 0};
  window.add({keyDown(SDLK_p)});
  window.add([&] { return typed(on.body("Panel Name"), "___"); });
  window.add([&] {
    const Rect field = on.body("Panel Name");
    const Rect dialog = on.window().bounds();
    for (int scale : {1, 2}) {
      const std::string path = (out / ("panel" + std::to_string(scale) + ".png")).string();
      renderPanel(on.panel(), &session.host().scene(), path, scale);
      const Picture picture = Picture::readPng(path);
      for (double y = field.y + 1; y < field.y + field.height - 1; y += 1.0 / scale)
        for (double x = field.x + 1; x < field.x + field.width - 1; x += 1.0 / scale)
          bright[scale - 1] += picture.pixel(static_cast<int>((x - dialog.x) * scale),
                                             static_cast<int>((y - dialog.y) * scale))[0] > 150;
    }
    return std::vector<SDL_Event>{keyDown(SDLK_ESCAPE)};
  });
  viewer->run(window);
  EXPECT_EQ(dump()["title"], "___");
  EXPECT_GE(bright[0], 12);  // three strokes some 6 pixels wide, a pixel high or more
  EXPECT_GE(bright[1], 4 * 12);
}

TEST_F(ViewTest, OpeningAGroupKeepsItsRowInSight) {
  Scene &scene = session.host().scene();
  const GroupId head = scene.findGroup("Head");
  PanelSteps on{*viewer, session};
  ScriptedWindow window;
  std::string seen;
  window.add({keyDown(SDLK_p)});
  // Body/Position.X picked under the closed Head; opening Head, above it,
  // pushes the picked row out of sight, and the tree must not chase it.
  window.add([&] { return on.clickTreeRow(scene.findGroup("Body"), nullptr); });
  window.add([&] { return on.clickTreeRow(nullptr, scene.findChannel("Body/Position.X")); });
  window.add([&] { return on.clickTreeRow(head, nullptr); });
  window.add([&] {
    Control &tree = on.panel().control("All Channels");
    const std::vector<TreeRow> rows = channelTreeRows(tree, &scene);
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
      if (rows[i].group == head && !rows[i].channel)
        for (std::size_t shown : {i, i + 1})  // the group's row and its first member
          seen += on.window().rowRect(tree, static_cast<int>(shown)) ? "in " : "out ";
    return std::vector<SDL_Event>{keyDown(SDLK_ESCAPE)};
  });
  viewer->run(window);
  EXPECT_EQ(seen, "in in ");
  EXPECT_EQ(dump()["sliders"][2]["channel"], "Body/Position.X");
}

// ---- Playback and the status line ----------------------------------------------------

TEST_F(ViewTest, PlaybackLoopsOverTheBanksKeysAndKeepsTheTimelinesScale) {
  run("frame 10\nkey Head/Position.X 0.5 1\nkey Head/Position.X 1 -1\n");  // frames 15 and 30
  const double fps = session.host().fps();
  const FrameSpan range = viewer->playRange();
  EXPECT_EQ(range.first, 0);  // Smile's key at 0
  EXPECT_EQ(range.last, 30);
  run("frame 28\n");
  handle(keyDown(SDLK_SPACE));
  const FrameSpan shown = viewer->timelineSpan();
  std::vector<int> frames;
  for (int i = 0; i < 4; ++i) {
    viewer->advance(1 / fps);
    frames.push_back(static_cast<int>(std::lround(session.host().time() * fps)));
    EXPECT_EQ(viewer->timelineSpan().last, shown.last);
  }
  EXPECT_EQ(frames, (std::vector<int>{29, 30, 0, 1}));
}

TEST_F(ViewTest, BracketsSetAPlayRangeThatPlaybackLoopsWithinAndTheTimelineShows) {
  const double fps = session.host().fps();
  const FrameSpan keys = viewer->playRange();
  run("frame 10\n");
  handle(keyDown(SDLK_LEFTBRACKET));
  run("frame 20\n");
  handle(keyDown(SDLK_RIGHTBRACKET));
  EXPECT_EQ(viewer->rangeStart(), 10);
  EXPECT_EQ(viewer->rangeEnd(), 20);
  EXPECT_EQ(viewer->playRange().first, 10);
  EXPECT_EQ(viewer->playRange().last, 20);
  EXPECT_NE(viewer->statusText().find("range 10-20"), std::string::npos) << viewer->statusText();

  const Rect strip = viewer->timelineArea();
  const FrameSpan span = viewer->timelineSpan();
  const Picture &frame = viewer->paint();
  const int y = static_cast<int>(strip.y + 4);
  const auto inside = frame.pixel(static_cast<int>(frameX(strip, span, 15)), y);
  const auto outside = frame.pixel(static_cast<int>(frameX(strip, span, 25)), y);
  EXPECT_GT(inside[2], outside[2] + 20);  // the range's blue band

  run("frame 19\n");
  handle(keyDown(SDLK_SPACE));
  std::vector<int> frames;
  for (int i = 0; i < 3; ++i) {
    viewer->advance(1 / fps);
    frames.push_back(static_cast<int>(std::lround(session.host().time() * fps)));
  }
  EXPECT_EQ(frames, (std::vector<int>{20, 10, 11}));
  handle(keyDown(SDLK_SPACE));

  // Again at the frame it stands at, an end is no longer set; the bank's keys stand in.
  run("frame 10\n");
  handle(keyDown(SDLK_LEFTBRACKET));
  EXPECT_FALSE(viewer->rangeStart());
  EXPECT_NE(viewer->statusText().find("play range start no longer set"), std::string::npos);
  EXPECT_EQ(viewer->playRange().first, keys.first);
  EXPECT_EQ(viewer->playRange().last, 20);
  run("frame 20\n");
  handle(keyDown(SDLK_RIGHTBRACKET));
  EXPECT_FALSE(viewer->rangeEnd());
  EXPECT_EQ(viewer->playRange().first, keys.first);
  EXPECT_EQ(viewer->playRange().last, keys.last);
}

// An end on the wrong side of the other is refused with its reason; one
// past the bank's keys, with the other end unset, says what stands in.
TEST_F(ViewTest, ARangeEndOnTheWrongSideOfTheOtherIsRefusedAndSaysWhy) {
  struct Case {
    int frame;
    SDL_Keycode key;
    const char *said;
    std::optional<int> start, end;  // the range after
  };
  const Case cases[] = {
      {10, SDLK_RIGHTBRACKET, "play range end at frame 10", std::nullopt, 10},
      {20, SDLK_LEFTBRACKET,
       "play range start not set: frame 20 is after the range's end at frame 10", std::nullopt, 10},
      {4, SDLK_LEFTBRACKET, "play range start at frame 4", 4, 10},
      {2, SDLK_RIGHTBRACKET,
       "play range end not set: frame 2 is before the range's start at frame 4", 4, 10},
      {10, SDLK_RIGHTBRACKET, "play range end no longer set", 4, std::nullopt},
      {90, SDLK_LEFTBRACKET,
       "play range start at frame 90, after the bank's keys (to frame 30): ] sets its end", 90,
       std::nullopt},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.said);
    run("frame " + std::to_string(c.frame) + "\n");
    press(c.key);
    EXPECT_TRUE(says(c.said)) << viewer->statusText();
    EXPECT_EQ(viewer->rangeStart(), c.start);
    EXPECT_EQ(viewer->rangeEnd(), c.end);
  }
}

TEST_F(ViewTest, PWithNoBankSaysHowToMakeOneAndTheStatusShowsTheFrameTime) {
  session.host().destroyAllInstances();
  viewer = std::make_unique<Viewer>(session.host(), session.mouse(), out / "scene.json", 800, 600);
  ScriptedWindow window;
  window.add({keyDown(SDLK_p)});
  for (int i = 0; i < 5; ++i) window.add({keyDown(SDLK_RIGHT)});
  viewer->run(window);
  EXPECT_FALSE(viewer->panel());
  const std::string status = viewer->statusText();
  EXPECT_NE(status.find("no bank: press N to add one"), std::string::npos) << status;
  EXPECT_NE(status.find(" ms a picture"), std::string::npos) << status;
}

}  // namespace
}  // namespace simhost::view
