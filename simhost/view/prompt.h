// A small modal box over everything the window shows: a module's message
// with OK, a question with a few buttons, or a question with a line to type
// (a file name). Input goes to the box until one of its buttons is chosen:
//  - a click on a button chooses it
//  - Tab moves the focus between the buttons (the first has it at the
//    start, unless given to another), and so do Left and Right in a box
//    without a line; Enter chooses the focused button
//  - Escape and the window's close button choose the last button (Cancel,
//    or OK for a message)
//  - the line, when there is one, edits as every field of the window does
//    (textedit.h): it opens with its whole text selected, so typing
//    replaces it; a click in it puts the caret there, a double-click
//    selects the word
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "simhost/view/input.h"
#include "simhost/view/textedit.h"
#include "simhost/view/timeline.h"

namespace simhost::view {

class Prompt {
 public:
  struct Choice {
    int button = 0;
    std::string text;  // the typed line
  };
  // What the window does with the choice, once the box is gone.
  using Answer = std::function<void(const Choice &)>;

  // A box titled title with the lines of text, the buttons left to right,
  // and a typed line holding field, selected, when it has a value; all in
  // UTF-8.
  Prompt(std::string title, std::vector<std::string> lines, std::vector<std::string> buttons,
         std::optional<std::string> field = std::nullopt, Answer answer = nullptr);

  // Centres the box in a window of this size.
  void place(int windowWidth, int windowHeight);
  // The choice this input makes, if it makes one.
  std::optional<Choice> handle(const InputEvent &event);
  void paint(cairo_t *cr) const;

  const std::string &title() const { return title_; }
  const std::vector<std::string> &lines() const { return lines_; }
  const std::vector<std::string> &buttons() const { return buttons_; }
  bool hasField() const { return field_.has_value(); }
  const std::string &fieldText() const;
  // The typed line's caret and selection (byte offsets).
  const TextEdit *fieldEdit() const { return field_ ? &*field_ : nullptr; }
  int focus() const { return focus_; }
  // Gives the button the focus, so that Enter chooses it.
  void focusOn(int index);

  // Where things are in the window, for the mouse and for tests.
  Rect bounds() const;
  Rect button(int index) const;
  Rect field() const;

  Answer answer;

 private:
  Choice choose(int index) const { return {index, fieldText()}; }
  void pressField(double x, int clicks);
  // The x where the field's text starts, scrolled so the caret shows.
  double fieldTextX(double caretAdvance) const;

  std::string title_;
  std::vector<std::string> lines_, buttons_;
  std::optional<TextEdit> field_;
  int focus_ = 0;
  double left_ = 0, top_ = 0;
};

}  // namespace simhost::view
