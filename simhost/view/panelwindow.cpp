#include "simhost/view/panelwindow.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "simhost/host/fonts.h"
#include "simhost/render/color.h"
#include "simhost/render/panelrender.h"
#include "simhost/view/widgets.h"

namespace simhost::view {

namespace {

constexpr double FOOTER = 36;
constexpr double CLOSE_WIDTH = 80;
constexpr double CLOSE_HEIGHT = 22;
constexpr int WHEEL_ROWS = 3;

constexpr Rgb EDIT_TEXT{1, 1, 1};
constexpr Rgb MENU_BACK{0.22, 0.23, 0.25};
constexpr Rgb FOOTER_BACK{0.26, 0.28, 0.30};


std::string numberText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  return buffer;
}

// The whole text as a number; none for anything else.
std::optional<double> parseNumber(const std::string &text) {
  if (text.empty()) return std::nullopt;
  char *end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool isNumberCharacter(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
}

std::string reference(const Control &c) { return "#" + std::to_string(c.number); }

bool hasRows(ControlType type) {
  return type == ControlType::ListBox || type == ControlType::Channel;
}

int rowsOf(const Control &c, const Scene *scene) {
  return c.type == ControlType::ListBox ? c.rowCount()
                                        : static_cast<int>(channelTreeRows(c, scene).size());
}

// The width of one of a colour control's three numbers.
double componentWidth(const Rect &body) { return (body.width - SWATCH) / 3; }

}  // namespace

PanelWindow::PanelWindow(PanelService &service, Panel &panel, const Scene *scene)
    : service_(service), panel_(panel), scene_(scene) {}

void PanelWindow::place(int windowWidth, int windowHeight) {
  windowHeight_ = windowHeight;
  left_ = std::max(0.0, std::floor((windowWidth - panelWidth(panel_)) / 2.0));
  top_ = std::max(0.0, std::floor((windowHeight - panelHeight(panel_) - FOOTER) / 2.0));
}

// ---- Geometry ---------------------------------------------------------------------

Rect PanelWindow::toWindow(double x, double y, double width, double height) const {
  return {left_ + PANEL_MARGIN + x, top_ + PANEL_TITLE_BAR + PANEL_MARGIN + y, width, height};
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
  const double x = c.bodyX(), y = c.bodyY();
  switch (c.type) {
    case ControlType::Button:
      return toWindow(c.x, c.y, c.width, ROW_HEIGHT);
    case ControlType::ListBox:
      return toWindow(x, y, c.width, c.visibleRows * LIST_ROW + 2);
    case ControlType::Channel:
      return toWindow(x, y, c.width, c.height - LABEL_STRIP - CONTROL_GAP);
    default:
      return toWindow(x, y, c.x + c.width - x, ROW_HEIGHT);
  }
}

std::optional<Rect> PanelWindow::rowRect(const Control &c, int row) const {
  const int shown = row - shownTopRow(c, scene_);
  if (!hasRows(c.type) || row < 0 || row >= rowsOf(c, scene_) || shown < 0 ||
      shown >= visibleRowCount(c))
    return std::nullopt;
  const Rect frame = bodyOf(c);
  return Rect{frame.x + 1, frame.y + 1 + shown * LIST_ROW, frame.width - 2, LIST_ROW};
}

std::optional<Rect> PanelWindow::menuItem(int item) const {
  if (!menu_ || item < 0 || item >= static_cast<int>(menu_->items.size())) return std::nullopt;
  const Rect body = bodyOf(*menu_);
  const double height = static_cast<double>(menu_->items.size()) * ROW_HEIGHT;
  double top = body.y + body.height;
  if (top + height > windowHeight_) top = std::max(0.0, windowHeight_ - height);  // opens upwards
  return Rect{body.x, top + item * ROW_HEIGHT, body.width, ROW_HEIGHT};
}

Control *PanelWindow::controlAt(double x, double y) const {
  for (const auto &c : panel_.controls)
    if (bodyOf(*c).contains(x, y)) return c.get();
  return nullptr;
}

// ---- Input --------------------------------------------------------------------------

void PanelWindow::handle(const InputEvent &event) {
  if (!open_) return;
  switch (event.kind) {
    case InputEvent::Kind::Press: press(event.x, event.y); break;
    case InputEvent::Kind::KeyDown: key(event); break;
    case InputEvent::Kind::Text: type(event.text); break;
    case InputEvent::Kind::Wheel: wheel(event.x, event.y, event.wheel); break;
    case InputEvent::Kind::Resize: place(event.width, event.height); break;
    case InputEvent::Kind::Close: open_ = false; break;
    default: break;
  }
}

void PanelWindow::press(double x, double y) {
  if (menu_) {
    const Control &menu = *menu_;
    int chosen = -1;
    for (int i = 0; i < static_cast<int>(menu.items.size()); ++i)
      if (menuItem(i)->contains(x, y)) chosen = i;
    menu_ = nullptr;  // a press beside the menu only closes it
    if (chosen >= 0) perform(user::Choose{reference(menu), chosen});
    return;
  }
  commitEdit();
  if (closeButton().contains(x, y)) {
    open_ = false;
    return;
  }
  if (Control *c = controlAt(x, y)) pressControl(*c, x, y);
}

void PanelWindow::pressControl(Control &c, double x, double y) {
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
    case ControlType::MiniRgb: {
      const Rect body = bodyOf(c);
      const double into = x - body.x - SWATCH;
      if (into >= 0) startEdit(c, std::min(2, static_cast<int>(into / componentWidth(body))));
      break;
    }
    case ControlType::ListBox:
    case ControlType::Channel:
      pressRow(c, y);
      break;
  }
}

void PanelWindow::pressRow(Control &c, double y) {
  const Rect frame = bodyOf(c);
  const int row = shownTopRow(c, scene_) + static_cast<int>(std::floor((y - frame.y - 1) / LIST_ROW));
  if (row < 0 || row >= rowsOf(c, scene_)) return;
  if (c.type == ControlType::ListBox) return perform(user::Choose{reference(c), row});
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
  if (menu_) {
    if (event.key == Key::Escape) menu_ = nullptr;
    return;
  }
  if (editing_.control) {
    if (event.key == Key::Enter || event.key == Key::Tab) commitEdit();
    if (event.key == Key::Escape) editing_ = {};
    if (event.key == Key::Backspace && !editing_.text.empty()) editing_.text.pop_back();
    return;
  }
  if (event.key == Key::Escape) open_ = false;
  if (event.key == Key::Up) moveListChoice(-1);
  if (event.key == Key::Down) moveListChoice(1);
}

void PanelWindow::type(const std::string &utf8) {
  if (!editing_.control) return;
  const std::optional<std::string> latin1 = utf8ToLatin1(utf8);
  if (!latin1) return;  // characters the host's text cannot hold
  const bool numeric = editing_.control->type != ControlType::Edit;
  for (char c : *latin1)
    if (!numeric || isNumberCharacter(c)) editing_.text.push_back(c);
}

void PanelWindow::wheel(double x, double y, int notches) {
  Control *c = controlAt(x, y);
  if (!c || !hasRows(c->type)) return;
  const int most = std::max(0, rowsOf(*c, scene_) - visibleRowCount(*c));
  c->topRow = std::clamp(shownTopRow(*c, scene_) - notches * WHEEL_ROWS, 0, most);
  c->scrolledByUser = true;
}

void PanelWindow::moveListChoice(int by) {
  Control *list = panel_.first(ControlType::ListBox);
  if (!list || list->rowCount() == 0) return;
  const int row = std::clamp(static_cast<int>(list->integer) + by, 0, list->rowCount() - 1);
  perform(user::Choose{reference(*list), row});
}

// ---- Editing --------------------------------------------------------------------------

void PanelWindow::startEdit(Control &c, int component) {
  editing_ = {&c, component, {}};
  if (c.type == ControlType::Edit) editing_.text = c.text;
  if (c.type == ControlType::Float) editing_.text = numberText(c.real);
  if (c.type == ControlType::MiniRgb) editing_.text = std::to_string(c.rgb[component]);
}

// Keeps what was typed; a number field given no number keeps its value.
void PanelWindow::commitEdit() {
  Edit edit = std::exchange(editing_, {});
  if (!edit.control) return;
  Control &c = *edit.control;
  if (c.type == ControlType::Edit) return perform(user::Type{reference(c), edit.text});
  const std::optional<double> number = parseNumber(edit.text);
  if (!number) return;
  if (c.type == ControlType::Float) return perform(user::Enter{reference(c), *number});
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
  if (Control *c = panel_.find(actionControl(action))) c->scrolledByUser = false;
}

// ---- Painting ---------------------------------------------------------------------------

void PanelWindow::paint(cairo_t *cr, int windowWidth, int windowHeight) const {
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, windowWidth, windowHeight);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  cairo_fill(cr);
  cairo_translate(cr, left_, top_);
  paintPanel(cr, panel_, scene_);
  cairo_restore(cr);
  cairo_save(cr);
  selectFont(cr);
  paintFooter(cr);
  paintEdit(cr);
  paintMenu(cr);
  cairo_restore(cr);
}

void PanelWindow::paintFooter(cairo_t *cr) const {
  const Rect all = bounds();
  cairo_rectangle(cr, all.x, all.y + all.height - FOOTER, all.width, FOOTER);
  setColor(cr, FOOTER_BACK);
  cairo_fill(cr);
  const Rect close = closeButton();
  box(cr, close, BUTTON_BACK, EDGE);
  const double left = close.x + (close.width - textAdvance(cr, "Close")) / 2;
  text(cr, "Close", {left, close.y, 0, close.height}, EDIT_TEXT);
}

// The field being edited, over the painter's, with the text so far and a caret.
void PanelWindow::paintEdit(cairo_t *cr) const {
  if (!editing_.control) return;
  Rect field = bodyOf(*editing_.control);
  if (editing_.control->type == ControlType::MiniRgb) {
    const double width = componentWidth(field);
    field = {field.x + SWATCH + editing_.component * width, field.y, width - RGB_SPACING,
             field.height};
  }
  box(cr, field, FIELD_BACK, FOCUS_EDGE);
  const Rect inner{field.x + FIELD_PADDING, field.y, field.width - 2 * FIELD_PADDING, field.height};
  cairo_save(cr);
  cairo_rectangle(cr, inner.x, inner.y, inner.width, inner.height);
  cairo_clip(cr);
  const double end = text(cr, editing_.text, inner, EDIT_TEXT);
  cairo_rectangle(cr, std::min(end + 1, inner.x + inner.width - 2), field.y + 4, 1.5,
                  field.height - 8);
  cairo_fill(cr);
  cairo_restore(cr);
}

void PanelWindow::paintMenu(cairo_t *cr) const {
  if (!menu_) return;
  for (int i = 0; i < static_cast<int>(menu_->items.size()); ++i) {
    const Rect item = *menuItem(i);
    const bool chosen = i == menu_->integer;
    box(cr, item, chosen ? FOCUS_BACK : MENU_BACK, EDGE);
    const PopDownItem &entry = menu_->items[static_cast<std::size_t>(i)];
    if (entry.hasSwatch) {
      box(cr, {item.x + 4, item.y + 4, SWATCH - 6, item.height - 8},
          {entry.rgb[0] / 255.0, entry.rgb[1] / 255.0, entry.rgb[2] / 255.0}, EDGE);
    }
    text(cr, entry.name, {item.x + SWATCH + 2, item.y, item.width - SWATCH, item.height},
         EDIT_TEXT);
  }
}

}  // namespace simhost::view
