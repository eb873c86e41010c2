// The interactive window's behaviour, apart from any windowing library: a
// person's input turned into host actions, playback, and the window's
// picture (the viewport with every bank's overlay, the timeline strip, the
// status line and the open configuration panel), painted by the same Cairo
// painters as `simhost render`.
//
// In the main window:
//  - the mouse in the viewport presses, drags and releases through the
//    host's Mouse, as scripted gestures do; in the timeline it scrubs
//  - Left / Right step a frame; Home / End go to the bank's first / last key
//  - Space plays at the scene's frames per second, a time event per frame
//  - P opens the current bank's configuration panel (a modal dialog)
//  - N makes a new bank, Tab makes the next bank current
//  - 1, 2, 3 show the perspective, top or front viewport
//  - Ctrl+S saves the scene to its file, Ctrl+Q or the close button quits
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "simhost/host/host.h"
#include "simhost/host/mouse.h"
#include "simhost/render/render.h"
#include "simhost/view/input.h"
#include "simhost/view/panelwindow.h"
#include "simhost/view/timeline.h"

namespace simhost::view {

constexpr int TIMELINE_HEIGHT = 40;
constexpr int STATUS_HEIGHT = 22;
constexpr int DEFAULT_WIDTH = 1280;
constexpr int DEFAULT_HEIGHT = 720;

// Where the window takes its input and shows its pictures.
class Frontend {
 public:
  virtual ~Frontend() = default;
  // The next input, waiting at most timeoutMs milliseconds (0: only what is
  // already pending); none when nothing came.
  virtual std::optional<InputEvent> next(int timeoutMs) = 0;
  // Shows the window's picture.
  virtual void present(const Picture &frame) = 0;
  // Seconds on a steady clock.
  virtual double now() = 0;
  // False once no more input can come.
  virtual bool live() const = 0;
};


class Viewer {
 public:
  // Works the host's scene with its mouse; Ctrl+S writes scenePath. While
  // the viewer lives, a blocking panel open with no scripted actions runs
  // as a dialog in its window. The first bank, if any, is current.
  Viewer(Host &host, Mouse &mouse, std::filesystem::path scenePath,
         int width = DEFAULT_WIDTH, int height = DEFAULT_HEIGHT);
  ~Viewer();
  Viewer(const Viewer &) = delete;
  Viewer &operator=(const Viewer &) = delete;

  // Shows the window and handles input until the person quits or the
  // frontend's input ends. Input pending together is handled before the
  // next picture, so a drag repaints once per displayed frame.
  void run(Frontend &frontend);
  // One input in the main window.
  void handle(const InputEvent &event);
  // Playback: moves on by real seconds, a time event per scene frame passed.
  void advance(double seconds);
  // The window's picture as it is now.
  const Picture &paint();
  // The window's drawing area is now width x height; every viewport takes it.
  void resize(int width, int height);

  int view() const { return view_; }
  int bank() const { return bank_; }
  bool playing() const { return playing_; }
  bool quitting() const { return quit_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const PanelWindow *panel() const { return panel_; }

  Rect viewportArea() const;
  Rect timelineArea() const;
  Rect statusArea() const;
  // Frame, time, playback, measured frames per second and the module's latest message.
  std::string statusText() const;

 private:
  void press(double x, double y);
  void moveTo(double x, double y);
  void release(double x, double y);
  void key(const InputEvent &event);
  void scrubTo(double x);
  void stepFrame(int by);
  void goToKey(bool last);
  void save();
  void quit();
  int runPanel(Panel &panel);
  void countPresented(double now);
  void present();

  Host &host_;
  Mouse &mouse_;
  std::filesystem::path scenePath_;
  int width_, height_;
  int view_ = 0;
  int bank_ = -1;
  bool playing_ = false;
  bool quit_ = false;
  bool scrubbing_ = false;
  double playClock_ = 0;  // seconds of playback not yet turned into frames
  std::string notice_;    // the viewer's own last word for the status line
  Frontend *frontend_ = nullptr;
  PanelWindow *panel_ = nullptr;
  std::unique_ptr<Picture> frame_;
  // Measured frames per second: presents counted over the last second.
  double fpsStart_ = -1;
  int fpsFrames_ = 0;
  double measuredFps_ = 0;
};

}  // namespace simhost::view
