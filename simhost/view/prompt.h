// A small modal box over everything the window shows: a module's message
// with OK, a question with a few buttons, or a question with a line to type
// (a file name). Input goes to the box until one of its buttons is chosen:
//  - a click on a button chooses it
//  - Left, Right and Tab move the focus between the buttons (the first has
//    it at the start, unless given to another); Enter chooses the focused
//    button
//  - Escape and the window's close button choose the last button (Cancel,
//    or OK for a message)
//  - typing and Backspace edit the line, when there is one
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "simhost/view/input.h"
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
  // and a typed line holding field when it has a value; all in UTF-8.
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
  int focus() const { return focus_; }
  // Gives the button the focus, so that Enter chooses it.
  void focusOn(int index);

  // Where things are in the window, for the mouse and for tests.
  Rect bounds() const;
  Rect button(int index) const;
  Rect field() const;

  Answer answer;

 private:
  Choice choose(int index) const { return {index, field_.value_or("")}; }

  std::string title_;
  std::vector<std::string> lines_, buttons_;
  std::optional<std::string> field_;
  int focus_ = 0;
  double left_ = 0, top_ = 0;
};

}  // namespace simhost::view
