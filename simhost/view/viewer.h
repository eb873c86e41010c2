// The interactive window's behaviour, apart from any windowing library: a
// person's input turned into host actions, playback, and the window's
// picture (the viewport with every bank's overlay, the timeline strip, the
// status line and the open configuration panel), painted by the same Cairo
// painters as `simhost render`.
//
// In the main window:
//  - the mouse in the viewport presses, drags and releases through the
//    host's Mouse, as scripted gestures do, but a press takes the nearest
//    handle within REACH_RADIUS of the middle of the icon drawn at it, so it
//    takes anywhere on a drawn knob or button (the tool row's copy and paste
//    buttons and tween knob too); the handle under the pointer is outlined.
//    In the timeline the mouse scrubs
//  - Left / Right step a frame; Home / End go to the bank's first / last key
//  - Space plays at the scene's frames per second, a time event per frame,
//    looping within the play range; the timeline keeps its scale while
//    playing. [ and ] set the play range's start and end at the current
//    frame (again at the same frame: no longer set); without them playback
//    loops over the bank's first to last key (the first second when it has
//    fewer than two). The range is the window's, not the scene's
//  - Delete deletes the key at the current frame of the slider whose row is
//    under the pointer, Shift+Delete the keys there of every slider of the
//    bank under the pointer; the bank then hears a time event
//  - Ctrl+Z undoes the last step, Ctrl+Shift+Z and Ctrl+Y redo (history.h).
//    A step is a press-to-release gesture on a bank (a tween drag, a paste),
//    N, a configuration panel session or a deletion of keys that changed
//    the scene; a copy changes nothing and is none
//  - P opens the current bank's configuration panel (a modal dialog)
//  - N makes a new bank, Tab makes the next bank current
//  - 1, 2, 3 show the perspective, top or front viewport
//  - Ctrl+S saves the scene to its file; over the file the scene came from
//    only once the person said so. Ctrl+Shift+S saves under a typed name.
//    Ctrl+Q or the close button quits, asking first when there are changes
//    that are not saved
// Every message of the module opens a box over whatever is shown, the
// panel dialog included, and stays in the status line for MESSAGE_SECONDS,
// as the window's own notices do.
// A box, or a question of the window's own, takes all input until answered.
#pragma once

#include <deque>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "simhost/host/host.h"
#include "simhost/host/mouse.h"
#include "simhost/render/render.h"
#include "simhost/view/history.h"
#include "simhost/view/input.h"
#include "simhost/view/panelwindow.h"
#include "simhost/view/prompt.h"
#include "simhost/view/timeline.h"

namespace simhost::view {

constexpr int TIMELINE_HEIGHT = 40;
constexpr int STATUS_HEIGHT = 22;
constexpr int DEFAULT_WIDTH = 1280;
constexpr int DEFAULT_HEIGHT = 720;
// How long a module's message stays in the status line.
constexpr double MESSAGE_SECONDS = 6;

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
  // The pointer is over a handle a press would take, or no longer.
  virtual void pointerOverHandle(bool) {}
  // The size of the drawing area.
  virtual int width() const { return DEFAULT_WIDTH; }
  virtual int height() const { return DEFAULT_HEIGHT; }
  // The window's title.
  virtual void setTitle(const std::string &) {}
};

// The window's title for a scene file.
std::string windowTitle(const std::filesystem::path &scenePath);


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
  // The box or question waiting for an answer, if any.
  const Prompt *prompt() const { return prompts_.empty() ? nullptr : &prompts_.front(); }
  const std::filesystem::path &scenePath() const { return scenePath_; }
  // The handle under the pointer, as a press would take it.
  HandleRef hovered() const { return hover_; }
  // Whether the scene differs from the file it was last read from or written to
  // (the current time aside).
  bool unsaved() const;
  // The frames playback loops over.
  FrameSpan playRange() const;
  // The play range's start and end as set with [ and ], if set.
  std::optional<int> rangeStart() const { return rangeStart_; }
  std::optional<int> rangeEnd() const { return rangeEnd_; }
  // The undo history; a step that ended is in it once the next input
  // comes, the picture after it is shown, or this is asked.
  const History &history();
  // The frames the timeline spans now.
  FrameSpan timelineSpan() const;

  Rect viewportArea() const;
  Rect timelineArea() const;
  Rect statusArea() const;
  // Frame, time, playback, measured frames per second and the module's latest message.
  std::string statusText() const;
  // The window's own latest notice, while the status line shows it.
  std::string notice() const;

 private:
  void press(double x, double y);
  void moveTo(double x, double y);
  void release(double x, double y);
  void key(const InputEvent &event);
  void scrubTo(double x);
  void stepFrame(int by);
  void goToKey(bool last);
  void save();
  void saveAs();
  bool writeTo(const std::filesystem::path &path);
  void afterOverwriteCheck(const std::filesystem::path &path, std::function<void()> then);
  void quit();
  void finishQuit();
  void hoverAt(double x, double y);
  void togglePlaying();
  void setRangeEnd(bool start);
  FrameSpan keysRange() const;
  // Steps of the undo history.
  void beginGesture();
  void endGesture();
  void endStep(std::string what);
  void takeStep();
  void undo();
  void redo();
  void travel(bool back);
  void restore(const std::string &state);
  void deleteKeys(bool wholeBank);
  void say(std::string notice);
  WindowPoint reachCentre(int view, WindowPoint handle) const;
  bool shows(HandleRef handle) const;
  double rowMiddle(int instance, int slider) const;
  void ask(Prompt prompt);
  void answer(const InputEvent &event);
  void collectMessages();
  int runPanel(Panel &panel);
  void countPresented(double now, double paintSeconds);
  void present();
  void paintHover(cairo_t *cr, const DisplayList &drawn) const;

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
  FrameSpan heldSpan_;    // the timeline's frames while playing
  std::string notice_;    // the viewer's own last word for the status line
  double noticeAt_ = 0;   // when it was said
  std::optional<int> rangeStart_, rangeEnd_;
  double pointerX_ = -1, pointerY_ = -1;  // where the pointer was last seen
  History history_;
  std::optional<std::string> pendingStep_;  // a step that ended, not yet in the history
  std::string gesture_;                      // the step the held gesture makes
  int gestureBank_ = -1;                     // the bank it holds
  bool gestureKeys_ = false;                 // whether it keys: a knob, tween, paste
  bool gestureCopies_ = false;               // whether it copies the bank's pose
  bool gestureCountsKeys_ = false;           // its name gives the keys it changed: a mirror
  std::string gestureSelects_;  // a label click's slider and change: a selection, not a step
  std::vector<std::vector<std::pair<double, double>>> keysAtPress_;  // the bank's keys then
  HandleRef hover_;
  double savedPickRadius_;
  std::string savedState_;              // the scene's snapshot when last read or written
  std::filesystem::path confirmedPath_;  // a file Ctrl+S may write over without asking
  std::deque<Prompt> prompts_;
  std::size_t messagesSeen_ = 0;
  double clock_ = 0;           // the frontend's latest time
  double messageAt_ = -1e300;  // when the latest module message came
  Frontend *frontend_ = nullptr;
  PanelWindow *panel_ = nullptr;
  std::unique_ptr<Picture> frame_;
  // Measured frames per second: presents counted over the last second.
  double fpsStart_ = -1;
  int fpsFrames_ = 0;
  double measuredFps_ = 0;
  // Smoothed time a picture takes to paint, shown while pictures come in a
  // stream; whether the picture being painted is one of a stream.
  double lastPresent_ = -1;
  double frameMs_ = 0;
  bool streaming_ = false;
};

}  // namespace simhost::view
