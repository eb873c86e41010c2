// The configuration panel as a modal dialog in the window: the panel
// renderer paints it over the dimmed viewport, and a person works its
// controls with the mouse and keyboard. Each change goes through the panel
// service as the scripted panel actions do: the control's value is set,
// then its event runs.
//
//  - buttons: a click presses them
//  - list rows: a click chooses the row; Up and Down move the choice
//  - the channel tree: a click on a group opens or closes it, on a channel picks it
//  - text and number fields, and each of a colour's three numbers: a click
//    starts editing, with the caret at the end; Left, Right, Home and End
//    move the caret, Ctrl+A selects the whole text, a double-click the word
//    under the pointer, and typing replaces what is selected; Backspace and
//    Delete take the selection or a character; Enter (or a click elsewhere)
//    keeps the text, Escape drops it. Tab and Shift+Tab keep it and move to
//    the next or previous field, its whole text selected
//  - the pop-down: a click opens its menu of items, a click on an item chooses it
//  - the wheel scrolls a list or the tree
//  - "Close" below the panel, Escape with nothing being edited, or the
//    window's close button closes the panel
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "simhost/host/panels.h"
#include "simhost/render/panellayout.h"
#include "simhost/view/input.h"
#include "simhost/view/textedit.h"
#include "simhost/view/timeline.h"

typedef struct _cairo cairo_t;

namespace simhost::view {

class PanelWindow {
 public:
  PanelWindow(PanelService &service, Panel &panel, const Scene *scene);

  // Centres the dialog in a window of this size.
  void place(int windowWidth, int windowHeight);
  void handle(const InputEvent &event);
  bool open() const { return open_; }
  // Dims the window and paints the dialog over it; the panel's layout as painted.
  PanelLayout paint(cairo_t *cr, int windowWidth, int windowHeight) const;

  // Where things are in the window, for the mouse (and for tests). The
  // panel's layout is in panel coordinates; origin() is where they start
  // in the window.
  PanelLayout layout() const;
  Box origin() const;
  Rect bounds() const;
  Rect closeButton() const;
  // The body of a control: a field, button, list or tree frame.
  Rect bodyOf(const Control &c) const;
  // A list or tree row as shown now; none when it is out of sight.
  std::optional<Rect> rowRect(const Control &c, int row) const;
  // A pop-down's menu item while its menu is open.
  std::optional<Rect> menuItem(int item) const;
  // What a press at this point of the window lands on.
  PanelHit hitAt(double x, double y) const;

  // The control being edited, or none; its text so far, the caret and the
  // selection (from, to; empty when nothing is selected), in characters.
  const Control *editing() const { return editing_.control; }
  int editingComponent() const { return editing_.component; }
  const std::string &editText() const { return editing_.field.text(); }
  std::size_t caret() const { return editing_.field.caret(); }
  std::pair<std::size_t, std::size_t> selection() const { return editing_.field.selection(); }

 private:
  struct Edit {
    Control *control = nullptr;
    int component = 0;  // colour controls: which of the three numbers
    TextEdit field;     // Latin-1, as the host's texts
  };

  void press(double x, double y, int clicks);
  void key(const InputEvent &event);
  void type(const std::string &utf8);
  void wheel(double x, double y, int notches);
  void pressControl(Control &c, const PanelHit &hit);
  void pressRow(Control &c, int row);
  void toggleGroup(Control &c, GroupId group);
  void startEdit(Control &c, int component);
  void editKey(const InputEvent &event);
  void moveToField(int by);
  void selectWordAt(double x);
  Rect editField(const PanelLayout &laidOut) const;
  void commitEdit();
  void perform(const PanelAction &action);
  void moveListChoice(int by);
  std::vector<Rect> menuItems() const;
  void paintEdit(cairo_t *cr, const PanelLayout &painted) const;
  void paintMenu(cairo_t *cr) const;
  void paintFooter(cairo_t *cr) const;

  PanelService &service_;
  Panel &panel_;
  const Scene *scene_;
  double left_ = 0, top_ = 0;
  double windowHeight_ = 0;
  bool open_ = true;
  Edit editing_;
  Control *menu_ = nullptr;  // the pop-down whose menu is open
};

}  // namespace simhost::view
