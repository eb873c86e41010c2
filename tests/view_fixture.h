// What the window's tests share: synthetic SDL events, a frontend that
// feeds them to the viewer without a display, and a small scene with one
// bank of two sliders.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <sstream>

#include "handle_points.h"
#include "simhost/host/scenefile.h"
#include "simhost/render/panelrender.h"
#include "simhost/render/render.h"
#include "simhost/session/dump.h"
#include "simhost/session/session.h"
#include "simhost/view/sdlwindow.h"
#include "simhost/view/viewer.h"

namespace simhost::view {

inline const std::filesystem::path SCENE = std::filesystem::path(ZORVO_SOURCE_DIR) / "examples/character.json";

// ---- Synthetic SDL events ------------------------------------------------------------

inline SDL_Event mouseButton(Uint32 type, double x, double y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = static_cast<Sint32>(x);
  e.button.y = static_cast<Sint32>(y);
  return e;
}
inline SDL_Event motion(double x, double y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = static_cast<Sint32>(x);
  e.motion.y = static_cast<Sint32>(y);
  return e;
}
inline SDL_Event keyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  return e;
}
inline SDL_Event textInput(const char *text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
  return e;
}
inline SDL_Event windowEvent(Uint8 event, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}
inline SDL_Event wheel(double x, double y, int notches) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = notches;
  e.wheel.mouseX = static_cast<Sint32>(x);
  e.wheel.mouseY = static_cast<Sint32>(y);
  return e;
}

inline std::vector<SDL_Event> click(double x, double y) {
  return {mouseButton(SDL_MOUSEBUTTONDOWN, x, y), mouseButton(SDL_MOUSEBUTTONUP, x, y)};
}
inline std::vector<SDL_Event> drag(double x, double y, double dx, double dy) {
  std::vector<SDL_Event> events{mouseButton(SDL_MOUSEBUTTONDOWN, x, y)};
  for (int step = 1; step <= 4; ++step) events.push_back(motion(x + dx * step / 4, y + dy * step / 4));
  events.push_back(mouseButton(SDL_MOUSEBUTTONUP, x + dx, y + dy));
  return events;
}
inline std::vector<SDL_Event> typed(const Rect &field, const char *text) {
  std::vector<SDL_Event> events = click(field.x + field.width / 2, field.y + field.height / 2);
  for (int i = 0; i < 40; ++i) events.push_back(keyDown(SDLK_BACKSPACE));
  events.push_back(textInput(text));
  events.push_back(keyDown(SDLK_RETURN));
  return events;
}

// The middle of the icon drawn around a handle point: the textured quad that
// holds it in the viewport's display list.
inline std::optional<WindowPoint> drawnCentre(const DisplayList &drawn, WindowPoint handle) {
  const std::optional<DrawnQuad> icon = iconAt(drawn, handle.x, handle.y);
  if (!icon) return std::nullopt;
  return WindowPoint{(icon->left + icon->right) / 2, (icon->top + icon->bottom) / 2};
}

// A window with no display: SDL events go through translate(); a step made
// of a function yields its events when the viewer reaches it, so a step can
// aim at controls of a panel that opened on an earlier one.
class ScriptedWindow : public Frontend {
 public:
  using Step = std::function<std::vector<SDL_Event>()>;

  void add(std::vector<SDL_Event> events) {
    steps_.push_back([events] { return events; });
  }
  void add(Step step) { steps_.push_back(std::move(step)); }
  // No input for that long: the look for input that meets it finds none.
  void idle(double seconds) {
    steps_.push_back([this, seconds] {
      clock += seconds;
      idle_ = true;
      return std::vector<SDL_Event>{};
    });
  }

  std::optional<InputEvent> next(int) override {
    while (pending_.empty() && !steps_.empty()) {
      Step step = std::move(steps_.front());
      steps_.pop_front();
      for (const SDL_Event &e : step()) pending_.push_back(e);
      if (idle_) {
        idle_ = false;
        return std::nullopt;
      }
    }
    while (!pending_.empty()) {
      const SDL_Event event = pending_.front();
      pending_.pop_front();
      if (std::optional<InputEvent> input = translate(event)) return input;
    }
    return std::nullopt;
  }
  void present(const Picture &) override { ++presented; }
  double now() override { return clock += 0.01; }
  bool live() const override { return !pending_.empty() || !steps_.empty(); }

  int presented = 0;
  double clock = 0;

 private:
  std::deque<Step> steps_;
  std::deque<SDL_Event> pending_;
  bool idle_ = false;
};

// The example scene with one bank of two sliders, Head/Position.X from -2
// to 2 and the Smile morph, widened so the knobs have room.
class ViewTest : public ::testing::Test {
 protected:
  ViewTest() : session(ZORVO_MODULE_PATH) {
    session.loadScene(SCENE);
    std::filesystem::create_directories(out);
    run("bank\npanel open\npick Head/Position.X\nrange-min -2\nrange-max 2\n"
        "pick Head/MorphGroup/Smile\npanel close\ndrag resize 240\n");
    reopen();
  }
  ~ViewTest() override {
    viewer.reset();
    std::filesystem::remove_all(out);
  }

  // A new viewer on the scene as it is now; its history begins here.
  void reopen() {
    viewer.reset();  // the old viewer lets go of the mouse before the new one takes it
    viewer =
        std::make_unique<Viewer>(session.host(), session.mouse(), out / "scene.json", 800, 600);
    viewer->paint();
  }
  void run(const std::string &text) {
    std::ostringstream sink;
    session.run(parseScript(text, "setup.script"), sink, sink);
  }

  nlohmann::ordered_json dump() { return dumpBank(session.host(), 0); }
  WindowPoint knob(int slider) {
    return fixture::sliderPoint(session.mouse(), session.host(), 0, 0, slider, SliderPart::Knob);
  }
  void handle(const SDL_Event &event) {
    std::optional<InputEvent> input = translate(event);
    ASSERT_TRUE(input);
    viewer->handle(*input);
  }
  void press(SDL_Keycode key, Uint16 mod = KMOD_NONE) { handle(keyDown(key, mod)); }
  // Runs the viewer over these events, or over the steps given to a window.
  void perform(std::vector<SDL_Event> events) {
    ScriptedWindow window;
    window.add(std::move(events));
    viewer->run(window);
  }
  void perform(const std::function<void(ScriptedWindow &)> &steps) {
    ScriptedWindow window;
    steps(window);
    viewer->run(window);
  }
  // The scene file as a save would write it now.
  std::string file() { return saveScene(session.host()); }
  bool says(const std::string &text) {
    return viewer->statusText().find(text) != std::string::npos;
  }
  // The value of the channel's key at time t; none when it has no key there.
  std::optional<double> keyAt(const char *path, double t) {
    Scene &scene = session.host().scene();
    const Envelope *envelope = scene.envelope(scene.channelEnvelope(scene.findChannel(path)));
    for (const auto &key : envelope->keys())
      if (std::fabs(key.time - t) < 1e-9) return key.value;
    return std::nullopt;
  }

  Session session;
  std::filesystem::path out =
      std::filesystem::temp_directory_path() / ("view_test_" + std::to_string(getpid()));
  std::unique_ptr<Viewer> viewer;
};

// Steps that act on the open panel, found when the step is reached.
struct PanelSteps {
  Viewer &viewer;
  Session &session;

  Panel &panel() { return *session.host().panels().openPanel(); }
  const PanelWindow &window() { return *viewer.panel(); }
  Rect body(const char *control) { return window().bodyOf(panel().control(control)); }
  static std::vector<SDL_Event> clickIn(const Rect &r) {
    return click(r.x + r.width / 2, r.y + r.height / 2);
  }
  // Clicks the channel tree's row of a group or channel.
  std::vector<SDL_Event> clickTreeRow(GroupId group, ChannelId channel) {
    Control &tree = panel().control("All Channels");
    std::vector<TreeRow> rows = channelTreeRows(tree, &session.host().scene());
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].group == group && rows[i].channel == channel)
        if (std::optional<Rect> row = window().rowRect(tree, static_cast<int>(i)))
          return clickIn(*row);
    ADD_FAILURE() << "the row is not in sight";
    return {};
  }
};

}  // namespace simhost::view
