// The mouse in the window:
//  - in the viewport it presses, drags and releases through the host's
//    Mouse, as scripted gestures do, but a press takes the nearest handle
//    within REACH_RADIUS of the middle of the icon drawn at it, and within
//    ROW_REACH above or below it, so it takes anywhere on a drawn knob or
//    button (the tool row's copy and paste buttons and tween knob too) and
//    never a handle of the next row; the handle under the pointer is
//    outlined
//  - in the timeline it scrubs; Shift+drag on a key diamond moves the
//    current bank's keys at that frame (its selected sliders' when some
//    are) to the frame where it is dropped,
//    Ctrl+Shift+drag copies them there (a plain press goes to the frame)
// Each gesture on a bank is a step (steps.h) once the button comes up, and
// says what it did: a knob drag the value it keyed, a tween, a paste or the
// pose key how many keys, a copy what it copied.
#pragma once

#include <optional>
#include <string>

#include "simhost/host/displaylist.h"
#include "simhost/view/layout.h"
#include "simhost/view/notices.h"
#include "simhost/view/playback.h"
#include "simhost/view/steps.h"
#include "simhost/view/timeline.h"

typedef struct _cairo cairo_t;

namespace simhost::view {

class Gestures {
 public:
  // Sets the mouse's reach for a person's presses; gives it back when gone.
  Gestures(WindowState &window, Notices &notices, Playback &playback, Steps &steps);
  ~Gestures();
  Gestures(const Gestures &) = delete;
  Gestures &operator=(const Gestures &) = delete;

  void press(const InputEvent &event);
  void moveTo(double x, double y);
  void release(double x, double y);
  // Ends whatever the pointer holds where it is (a box came, an undo):
  // scrubbing, keys dragged in time, the mouse button.
  void letGo();
  // The handle under the pointer again, at its last place (a dialog or a
  // box went, the banks changed).
  void hoverAgain();
  // Nothing hovered: a dialog covers the banks.
  void hideHover();

  bool holding() const { return window_.mouse.buttonDown() || scrubbing_ || keyDrag_; }
  // The handle under the pointer, as a press would take it.
  HandleRef hovered() const { return hover_; }
  // Keys being dragged in time, if any.
  const std::optional<KeyDrag> &keyDrag() const { return keyDrag_; }
  // The current bank's slider whose row the pointer is on, while the curve
  // strip shows (it draws that slider on top).
  std::optional<int> pointedSlider() const { return pointedSlider_; }
  // The topmost bank under the pointer (-1 for none), and the slider of a
  // bank whose row is under it, if any.
  int bankUnderPointer() const;
  std::optional<int> sliderUnderPointer(int instance) const;
  // A new bank goes to the first free place beside the others.
  void placeNewBank(int made);

  // The outline around what the press holds, or else what it would take.
  void paintHover(cairo_t *cr, const DisplayList &drawn) const;

 private:
  // What a gesture tells of when it ends (Other: nothing).
  enum class Kind { Other, Knob, Tween, Paste, PoseKey, Copy, Mirror };

  void hoverAt(double x, double y);
  void scrubTo(double x);
  bool beginKeyDrag(double x, double y, bool copy);
  void beginGesture();
  void followGesture();
  void endGesture();
  bool shows(HandleRef handle) const;
  WindowPoint reachCentre(int view, WindowPoint handle) const;
  double rowMiddle(int instance, int slider) const;

  WindowState &window_;
  Notices &notices_;
  Playback &playback_;
  Steps &steps_;
  double savedPickRadius_, savedVerticalReach_;
  bool scrubbing_ = false;
  std::optional<KeyDrag> keyDrag_;
  HandleRef hover_;
  std::optional<int> pointedSlider_;
  std::string gesture_;   // the step the held gesture makes
  int gestureBank_ = -1;  // the bank it holds
  Kind kind_ = Kind::Other;
  int gestureSlider_ = -1;        // the slider of a knob drag
  double gestureFraction_ = 0.5;  // a tween's fraction as last seen
  std::string selects_;           // a label click's slider and change: a selection, not a step
};

}  // namespace simhost::view
