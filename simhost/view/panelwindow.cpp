/*
 * Shows one panel in the middle of the window and turns presses, keys, typing and the wheel into
 * actions on its controls. Input comes in through handle, is matched against a layout worked out
 * afresh, and ends in perform, which passes the action to the service. At most one of a menu
 * (menu_) and a field edit (editing_) is open; both point into the panel's controls, so they are
 * let go before an action runs. Call place first, as the geometry rests on its offsets and window
 * height.
 */
#include "simhost/view/panelwindow.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "simhost/host/latin1.h"
#include "simhost/host/usertext.h"
#include "simhost/render/fontmetrics.h"
#include "simhost/render/paint.h"
#include "simhost/render/panelrender.h"

namespace simhost::view {

namespace {

constexpr int WHEEL_ROWS = 3;  // rows a notch of the wheel scrolls
// The strip under the panel, and the Close button at its right end.
constexpr double FOOTER = 36;
constexpr double CLOSE_WIDTH = 80;
constexpr double CLOSE_HEIGHT = 22;

// Filters single characters only, so 1e-5 can be typed but so can --; whether the whole text is a
// number is settled by parseNumber when the edit is kept.
bool isNumberCharacter(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
}

std::string reference(const Control &c) { return "#" + std::to_string(c.number); }

bool isField(ControlType type) {
  return type == ControlType::Edit || type == ControlType::Float || type == ControlType::MiniRgb;
}

bool hasRows(ControlType type) {
  return type == ControlType::ListBox || type == ControlType::Channel;
}

}  // namespace

PanelWindow::PanelWindow(PanelService &service, Panel &panel, const Scene *scene)
    : service_(service), panel_(panel), scene_(scene) {}

void PanelWindow::place(int windowWidth, int windowHeight) {
  windowHeight_ = windowHeight;
  // Rounds down to whole pixels and stops at 0, so a panel larger than the window keeps its top
  // left corner in view: 801 pixels with a 300 wide panel give 250.5, then 250.
  left_ = std::max(0.0, std::floor((windowWidth - panelWidth(panel_)) / 2.0));
  top_ = std::max(0.0, std::floor((windowHeight - panelHeight(panel_) - FOOTER) / 2.0));
}

// ---- Geometry ---------------------------------------------------------------------

PanelLayout PanelWindow::layout() const { return layoutPanel(panel_, scene_); }

// Where layout coordinates start in the window. Layout rectangles are moved by it and pointer
// positions have it taken off; the zero size plays no part.
Box PanelWindow::origin() const {
  return {left_ + PANEL_MARGIN, top_ + PANEL_TITLE_BAR + PANEL_MARGIN, 0, 0};
}

Rect PanelWindow::bounds() const {
  return {left_, top_, static_cast<double>(panelWidth(panel_)), panelHeight(panel_) + FOOTER};
}

Rect PanelWindow::closeButton() const {
  const Rect all = bounds();
  return {all.x + all.width - PANEL_MARGIN - CLOSE_WIDTH,
          all.y + all.height - (FOOTER + CLOSE_HEIGHT) / 2, CLOSE_WIDTH, CLOSE_HEIGHT};
}

Rect PanelWindow::bodyOf(const Control &c) const {
  return layout().of(c).body.moved(origin().x, origin().y);
}

std::optional<Rect> PanelWindow::rowRect(const Control &c, int row) const {
  const PanelLayout panel = layout();
  const ControlLayout &l = panel.of(c);
  // The layout holds rectangles just for the rows in view, so a row number becomes a place among
  // them: with top at 5, row 7 is the third, while row 4 has none.
  const int shown = row - l.top;
  if (shown < 0 || shown >= static_cast<int>(l.rows.size())) return std::nullopt;
  return l.rows[static_cast<std::size_t>(shown)].moved(origin().x, origin().y);
}

// The menu's rows in the window: under the pop-down, or above it when the
// window has no room below.
std::vector<Rect> PanelWindow::menuItems() const {
  if (!menu_) return {};
  const Box at = origin();
  // The window's top and bottom edges are given in layout coordinates: with the origin at 100 in a
  // window 600 high, the menu may reach from -100 to 500.
  std::vector<Rect> items = simhost::menuItems(layout().of(*menu_), -at.y, windowHeight_ - at.y);
  for (Rect &item : items) item = item.moved(at.x, at.y);
  return items;
}

std::optional<Rect> PanelWindow::menuItem(int item) const {
  const std::vector<Rect> items = menuItems();
  if (item < 0 || item >= static_cast<int>(items.size())) return std::nullopt;
  return items[static_cast<std::size_t>(item)];
}

PanelHit PanelWindow::hitAt(double x, double y) const {
  return hitTest(layout(), x - origin().x, y - origin().y);
}

// ---- Input --------------------------------------------------------------------------

void PanelWindow::handle(const InputEvent &event) {
  if (!open_) return;
  switch (event.kind) {
    case InputEvent::Kind::Press: press(event.x, event.y, event.clicks); break;
    case InputEvent::Kind::KeyDown: key(event); break;
    case InputEvent::Kind::Text: type(event.text); break;
    case InputEvent::Kind::Wheel: wheel(event.x, event.y, event.wheel); break;
    case InputEvent::Kind::Resize: place(event.width, event.height); break;
    case InputEvent::Kind::Close: open_ = false; break;
    default: break;
  }
}

void PanelWindow::press(double x, double y, int clicks) {
  if (menu_) {
    const std::vector<Rect> items = menuItems();
    int chosen = -1;
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
      if (items[static_cast<std::size_t>(i)].contains(x, y)) chosen = i;
    const Control &menu = *std::exchange(menu_, nullptr);  // a press beside the menu only closes it
    if (chosen >= 0) perform(user::Choose{reference(menu), chosen});
    return;
  }
  const PanelHit hit = hitAt(x, y);
  // Tests the double-click before the edit is kept, since commitEdit empties editing_. In a colour
  // the press has to fall on the same number; on another one it keeps the edit and starts a new
  // one there.
  if (editing_.control && clicks >= 2 && hit.control >= 0 &&
      panel_.controls[static_cast<std::size_t>(hit.control)].get() == editing_.control &&
      (editing_.control->type != ControlType::MiniRgb || hit.cell == editing_.component))
    return selectWordAt(x);
  commitEdit();
  if (closeButton().contains(x, y)) {
    open_ = false;
    return;
  }
  if (hit.control >= 0) pressControl(*panel_.controls[static_cast<std::size_t>(hit.control)], hit);
}

void PanelWindow::pressControl(Control &c, const PanelHit &hit) {
  switch (c.type) {
    case ControlType::Button:
      perform(user::Press{reference(c)});
      break;
    case ControlType::PopDown:
      menu_ = &c;
      break;
    case ControlType::Edit:
    case ControlType::Float:
      startEdit(c, 0);
      break;
    case ControlType::MiniRgb:
      if (hit.cell >= 0) startEdit(c, hit.cell);
      break;
    case ControlType::ListBox:
    case ControlType::Channel:
      if (hit.row >= 0) pressRow(c, hit.row);
      break;
  }
}

void PanelWindow::pressRow(Control &c, int row) {
  if (c.type == ControlType::ListBox) return perform(user::Choose{reference(c), row});
  // A row number means something only against the groups open now, so the list is built anew; a
  // row without a channel is a group, and pressing it opens or closes it.
  const TreeRow picked = channelTreeRows(c, scene_)[static_cast<std::size_t>(row)];
  if (picked.channel) return perform(user::Pick{reference(c), picked.channel});
  toggleGroup(c, picked.group);
}

// Opens or closes a group of the tree. The tree holds still rather than
// scrolling to its picked channel: the group's row stays under the pointer,
// and so do the rows above it, for the next click.
void PanelWindow::toggleGroup(Control &c, GroupId group) {
  c.topRow = shownTopRow(c, scene_);
  c.scrolledByUser = true;
  auto open = std::find(c.expanded.begin(), c.expanded.end(), group);
  if (open == c.expanded.end()) {
    c.expanded.push_back(group);
  } else {
    c.expanded.erase(open);
  }
}

void PanelWindow::key(const InputEvent &event) {
  // An open menu swallows every key, and Escape closes it alone, not the panel. No edit can be
  // under way here, since press ends the edit before a menu opens.
  if (menu_) {
    if (event.key == Key::Escape) menu_ = nullptr;
    return;
  }
  if (event.key == Key::Tab) return moveToField(event.shift ? -1 : 1);
  if (editing_.control) return editKey(event);
  if (event.key == Key::Escape) open_ = false;
  if (event.key == Key::Up) moveListChoice(-1);
  if (event.key == Key::Down) moveListChoice(1);
}

// Typing replaces the selection, or goes in at the caret.
void PanelWindow::type(const std::string &utf8) {
  if (!editing_.control) return;
  const std::optional<std::string> latin1 = utf8ToLatin1(utf8);
  if (!latin1) return;  // characters the host's text cannot hold
  const bool numeric = editing_.control->type != ControlType::Edit;
  std::string typed;
  for (char c : *latin1)
    if (!numeric || isNumberCharacter(c)) typed.push_back(c);
  editing_.field.type(typed);
}

void PanelWindow::wheel(double x, double y, int notches) {
  const PanelLayout panel = layout();
  const PanelHit hit = hitTest(panel, x - origin().x, y - origin().y);
  if (hit.control < 0) return;
  const ControlLayout &l = panel.controls[static_cast<std::size_t>(hit.control)];
  Control &c = *panel_.controls[static_cast<std::size_t>(hit.control)];
  if (!hasRows(c.type)) return;
  const int most = std::max(0, l.rowCount - visibleRowCount(c));
  // A notch away from the person goes 3 rows towards the start: from top row 4, one notch gives 1
  // and two give -2, held at 0. The upper limit stops the scroll with the last row in view.
  c.topRow = std::clamp(l.top - notches * WHEEL_ROWS, 0, most);
  c.scrolledByUser = true;
}

void PanelWindow::moveListChoice(int by) {
  Control *list = panel_.first(ControlType::ListBox);
  if (!list || list->rowCount() == 0) return;
  // Works on the panel's first list box wherever the pointer is. The choice stops at both ends,
  // yet an action still goes out: with 5 rows, Down on row 4 chooses row 4 again.
  const int row = std::clamp(static_cast<int>(list->integer) + by, 0, list->rowCount() - 1);
  perform(user::Choose{reference(*list), row});
}

// ---- Editing --------------------------------------------------------------------------

void PanelWindow::startEdit(Control &c, int component) {
  std::string text;
  if (c.type == ControlType::Edit) text = c.text;
  if (c.type == ControlType::Float) text = fieldNumber(c.real);
  if (c.type == ControlType::MiniRgb) text = std::to_string(c.rgb[component]);
  editing_ = {&c, component, TextEdit(std::move(text))};
}

void PanelWindow::editKey(const InputEvent &event) {
  if (event.key == Key::Enter) return commitEdit();
  if (event.key == Key::Escape) {
    editing_ = {};
    return;
  }
  editing_.field.key(event);
}

// The fields in the panel's order, each number of a colour its own; the
// one by places from the field being edited (from the first or last when
// none is), its edit kept, its whole text selected.
void PanelWindow::moveToField(int by) {
  // By place: keeping the edit may remake the controls.
  std::vector<std::pair<std::size_t, int>> fields;
  int at = -1;
  for (std::size_t i = 0; i < panel_.controls.size(); ++i) {
    const Control &c = *panel_.controls[i];
    if (!isField(c.type)) continue;
    for (int component = 0; component < (c.type == ControlType::MiniRgb ? 3 : 1); ++component) {
      // Notes the place the edited field is about to get in the list, so this has to come before
      // the append.
      if (editing_.control == &c && editing_.component == component)
        at = static_cast<int>(fields.size());
      fields.emplace_back(i, component);
    }
  }
  if (fields.empty()) return;
  const int count = static_cast<int>(fields.size());
  // The second remainder wraps backward moves, as C++ keeps the sign: from field 0 of 4 by -1, -1
  // % 4 is -1, plus 4 is 3, the last field.
  const auto [place, component] = fields[static_cast<std::size_t>(
      at < 0 ? (by > 0 ? 0 : count - 1) : ((at + by) % count + count) % count)];
  commitEdit();
  // The kept edit may have left fewer or other controls, so the place found earlier is checked
  // again before use.
  if (place >= panel_.controls.size() || !isField(panel_.controls[place]->type)) return;
  startEdit(*panel_.controls[place], component);
  editing_.field.selectAll();
}

// The word (a run of letters and digits, or of anything else but spaces)
// under the pointer, in the field being edited.
void PanelWindow::selectWordAt(double x) {
  const std::string &text = editing_.field.text();
  const double from = editField(layout()).x + FIELD_PADDING;
  std::size_t at = 0;
  // Stops at the first character whose right edge lies past the pointer: with characters 6 pixels
  // wide and the pointer 14 into the text, widths 6 and 12 fit, 18 does not, and at is 2. Past the
  // end it is the text's length.
  while (at < text.size() &&
         measureTextWidth(latin1ToUtf8(text.substr(0, at + 1)).c_str()) <= x - from)
    ++at;
  editing_.field.selectWordAt(at);
}

// Keeps what was typed; a number field given no number keeps its value.
void PanelWindow::commitEdit() {
  // Empties editing_ before the action runs, so no pointer to a control that gets remade stays
  // behind and a second call does nothing.
  Edit edit = std::exchange(editing_, {});
  if (!edit.control) return;
  Control &c = *edit.control;
  if (c.type == ControlType::Edit) return perform(user::Type{reference(c), edit.field.text()});
  const std::optional<double> number = parseNumber(edit.field.text());
  if (!number) return;
  if (c.type == ControlType::Float) return perform(user::Enter{reference(c), *number});
  // The action carries the whole colour, so the two numbers not edited are taken from the control.
  // The edited one is clamped before rounding: 300 becomes 255, 12.6 becomes 13.
  int rgb[3] = {c.rgb[0], c.rgb[1], c.rgb[2]};
  rgb[edit.component] = static_cast<int>(std::lround(std::clamp(*number, 0.0, 255.0)));
  perform(user::Color{reference(c), rgb[0], rgb[1], rgb[2]});
}

void PanelWindow::perform(const PanelAction &action) {
  try {
    service_.perform(panel_, action);
  } catch (const std::exception &error) {
    service_.faults.push_back(std::string("panel action: ") + error.what());
  }
  // The control is looked up again by its reference, since the action may have remade it. This
  // runs after a failed action too, and ends the hold that wheel and toggleGroup put on the scroll
  // position.
  if (Control *c = panel_.find(actionControl(action))) c->scrolledByUser = false;
}

// ---- Painting ---------------------------------------------------------------------------

PanelLayout PanelWindow::paint(cairo_t *cr, int windowWidth, int windowHeight) const {
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, windowWidth, windowHeight);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  cairo_fill(cr);
  // Only the panel itself is painted in shifted coordinates; the restore below undoes this, as the
  // footer, the edit and the menu use window coordinates. The menu comes last to lie on top.
  cairo_translate(cr, left_, top_);
  PanelLayout painted = paintPanel(cr, panel_, scene_);
  cairo_restore(cr);
  cairo_save(cr);
  selectPanelFont(cr);
  paintFooter(cr);
  paintEdit(cr, painted);
  paintMenu(cr);
  cairo_restore(cr);
  return painted;
}

void PanelWindow::paintFooter(cairo_t *cr) const {
  const Rect all = bounds();
  cairo_rectangle(cr, all.x, all.y + all.height - FOOTER, all.width, FOOTER);
  setColor(cr, FOOTER_BACK);
  cairo_fill(cr);
  const Rect close = closeButton();
  drawBox(cr, close, BUTTON_BACK, EDGE);
  drawText(cr, "Close", close, EDIT_TEXT, Align::Center);
}

// The box of the field being edited, in the window.
Rect PanelWindow::editField(const PanelLayout &laidOut) const {
  const ControlLayout &l = laidOut.of(*editing_.control);
  return (editing_.control->type == ControlType::MiniRgb
              ? l.cells[static_cast<std::size_t>(editing_.component)]
              : l.body)
      .moved(origin().x, origin().y);
}

// The field being edited, over the painted one, with the text so far, the
// selection behind it and the caret.
void PanelWindow::paintEdit(cairo_t *cr, const PanelLayout &painted) const {
  if (!editing_.control) return;
  const Rect field = editField(painted);
  drawBox(cr, field, EDIT_BACK, FOCUS_EDGE);
  const Rect inner{field.x + FIELD_PADDING, field.y, field.width - 2 * FIELD_PADDING, field.height};
  cairo_save(cr);
  cairo_rectangle(cr, inner.x, inner.y, inner.width, inner.height);
  cairo_clip(cr);
  auto xAt = [&](std::size_t chars) {
    return inner.x + textAdvance(cr, latin1ToUtf8(editing_.field.text().substr(0, chars)));
  };
  const auto [from, to] = selection();
  if (to > from) {
    cairo_rectangle(cr, xAt(from), field.y + 3, xAt(to) - xAt(from), field.height - 6);
    setColor(cr, HIGHLIGHT);
    cairo_fill(cr);
  }
  drawText(cr, editing_.field.text(), inner, EDIT_TEXT);
  setColor(cr, EDIT_TEXT);
  // When the text is wider than the field, the caret is held 2 pixels inside the right edge, where
  // the clip still shows it.
  drawCaret(cr, std::min(xAt(editing_.field.caret()) + 1, inner.x + inner.width - 2), field);
  cairo_restore(cr);
}

void PanelWindow::paintMenu(cairo_t *cr) const {
  // Without an open menu the list is empty, so the loop never reaches menu_ as a null pointer.
  const std::vector<Rect> items = menuItems();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Rect &item = items[i];
    const bool chosen = static_cast<intptr_t>(i) == menu_->integer;
    drawBox(cr, item, chosen ? HIGHLIGHT : MENU_BACK, EDGE);
    const PopDownItem &entry = menu_->items[i];
    if (entry.hasSwatch)
      drawBox(cr, itemSwatch(item), {entry.rgb[0] / 255.0, entry.rgb[1] / 255.0, entry.rgb[2] / 255.0},
              EDGE);
    drawText(cr, entry.name, itemName(item), EDIT_TEXT);
  }
}

}  // namespace simhost::view
