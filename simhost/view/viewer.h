// The interactive window's behaviour, apart from any windowing library: a
// person's input turned into host actions, and the window's picture (the
// viewport with every bank's overlay, the curve strip, the timeline strip,
// the status line, the open configuration panel and any box), painted by
// the same Cairo painters as `simhost render`.
//
// The viewer runs the loop and hands input to its parts, each in its own
// file: the mouse and its gestures (gestures.h), playback and time
// (playback.h), steps and their undo (steps.h), the status line's notices
// (notices.h), and boxes, saving and quitting (dialogs.h); the window's
// areas are in layout.h. Keys of its own:
//  - P opens the current bank's configuration panel (a modal dialog); when
//    it closes, the status line says what the session changed
//  - N makes a new bank, placed beside the others; Tab makes the next bank
//    current
//  - G shows or hides the curve strip (curves.h)
//  - 1, 2, 3 show the perspective, top or front viewport
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "simhost/host/host.h"
#include "simhost/host/mouse.h"
#include "simhost/render/render.h"
#include "simhost/view/curves.h"
#include "simhost/view/dialogs.h"
#include "simhost/view/frontend.h"
#include "simhost/view/gestures.h"
#include "simhost/view/history.h"
#include "simhost/view/input.h"
#include "simhost/view/layout.h"
#include "simhost/view/notices.h"
#include "simhost/view/panelwindow.h"
#include "simhost/view/playback.h"
#include "simhost/view/prompt.h"
#include "simhost/view/steps.h"
#include "simhost/view/timeline.h"

namespace simhost::view {

class Viewer {
 public:
  // Works the host's scene with its mouse; Ctrl+S writes scenePath. While
  // the viewer lives, a blocking panel open with no scripted actions runs
  // as a dialog in its window. The first bank, if any, is current.
  Viewer(Host &host, Mouse &mouse, std::filesystem::path scenePath, int width = DEFAULT_WIDTH,
         int height = DEFAULT_HEIGHT);
  ~Viewer();
  Viewer(const Viewer &) = delete;
  Viewer &operator=(const Viewer &) = delete;

  // Shows the window and handles input until the person quits or the
  // frontend's input ends. Input pending together is handled before the
  // next picture, so a drag repaints once per displayed frame; the window
  // also paints again when a notice runs out, idle or not.
  void run(Frontend &frontend);
  // One input in the main window.
  void handle(const InputEvent &event);
  // Playback: moves on by real seconds, a time event per scene frame passed.
  void advance(double seconds) { playback_.advance(seconds); }
  // The window's picture as it is now.
  const Picture &paint();
  // The window's drawing area is now width x height; every viewport takes
  // the viewport area's size.
  void resize(int width, int height);

  int view() const { return window_.view; }
  int bank() const { return window_.bank; }
  bool playing() const { return playback_.playing(); }
  bool quitting() const { return dialogs_.quitting(); }
  int width() const { return window_.width; }
  int height() const { return window_.height; }
  const PanelWindow *panel() const { return panel_; }
  // The box or question waiting for an answer, if any.
  const Prompt *prompt() const { return dialogs_.front(); }
  const std::filesystem::path &scenePath() const { return dialogs_.scenePath(); }
  // The handle under the pointer, as a press would take it.
  HandleRef hovered() const { return gestures_.hovered(); }
  // Whether the scene differs from the file it was last read from or
  // written to (the current time aside).
  bool unsaved() const { return dialogs_.unsaved(); }
  // The frames playback loops over.
  FrameSpan playRange() const { return playback_.playRange(); }
  // The play range's start and end as set with [ and ], if set.
  std::optional<int> rangeStart() const { return playback_.rangeStart(); }
  std::optional<int> rangeEnd() const { return playback_.rangeEnd(); }
  // The undo history; a step is in it once it ended.
  const History &history() const { return steps_.history(); }
  // The frames the timeline spans now.
  FrameSpan timelineSpan() const { return playback_.timelineSpan(); }

  Rect viewportArea() const { return window_.viewportArea(); }
  // The curve strip's place: none high while it is hidden.
  Rect curvesArea() const { return window_.curvesArea(); }
  Rect timelineArea() const { return window_.timelineArea(); }
  Rect statusArea() const { return window_.statusArea(); }
  bool curvesVisible() const { return window_.curvesShown; }
  // What the curve strip shows now.
  CurvesShown curvesShown() const;
  const CurveStrip &curves() const { return curves_; }
  // Frame, time, playback, measured frames per second, the bank, the
  // module's latest message, the play range and the window's notice.
  std::string statusText() const;
  // The window's own latest notice, while the status line shows it.
  std::string notice() const { return notices_.notice(); }

 private:
  void key(const InputEvent &event);
  void openPanel();
  void newBank();
  void undo(bool back);
  void toggleCurves();
  int runPanel(Panel &panel);
  void present();

  WindowState window_;
  Notices notices_;
  PictureRate rate_;
  Playback playback_;
  Steps steps_;
  Gestures gestures_;
  Dialogs dialogs_;
  CurveStrip curves_;
  PanelWindow *panel_ = nullptr;
  std::unique_ptr<Picture> frame_;
  std::string shownPassing_;  // what of the status line runs out, as last painted
};

}  // namespace simhost::view
