// The window's steps and its undo history: what a gesture on a bank, N, a
// configuration panel session or an edit of keys changed goes into the
// history (history.h) when it ends; Ctrl+Z puts back what the last step
// changed, Ctrl+Shift+Z and Ctrl+Y put it back again. A step that changed
// nothing (a copy, a click on the graph editor) is none.
//
// The window's own edits of keys are steps of their own:
//  - Delete deletes the key at the current frame of the slider whose row is
//    under the pointer, Shift+Delete the keys there of every slider of the
//    bank under the pointer
//  - keys dragged in time on the timeline move (or are copied) from one
//    frame to another
// and the bank then hears a time event, as after any change of keys.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "simhost/view/changes.h"
#include "simhost/view/history.h"
#include "simhost/view/layout.h"
#include "simhost/view/notices.h"
#include "simhost/view/timeline.h"

namespace simhost::view {

class Steps {
 public:
  Steps(WindowState &window, Notices &notices)
      : window_(window), notices_(notices), recorder_(window.host) {}

  const History &history() const { return history_; }
  // The step that just ended into the history, named what: the change it
  // made (empty when it made none), or none when the scene's items or
  // channels changed, so that the history starts over from here. A step
  // whose name tells what it changed gets it from named, given the change.
  const SceneChange *end(std::string what,
                         const std::function<std::string(const SceneChange &)> &named = {});
  // Over the last step back, or over the step undone last forward, keeping
  // the time, the view and the window; the status line names the step. The
  // caller lets go of any gesture first.
  void undo() { travel(true); }
  void redo() { travel(false); }

  // The key at the current frame of a bank's slider, or of every slider of
  // the bank (slider none); instance -1: no bank under the pointer.
  void deleteKeys(int instance, std::optional<int> slider, bool wholeBank);
  // The current bank's keys at drag.from go (or are copied) to drag.to.
  void moveKeys(const KeyDrag &drag);

 private:
  void travel(bool back);
  bool restore(const SceneChange &change, bool back);

  WindowState &window_;
  Notices &notices_;
  History history_;
  ChangeRecorder recorder_;  // what the scene changed since the last step
};

}  // namespace simhost::view
