/*
 * Lays out, paints and runs a small dialog of text lines, an optional text field and a row of
 * buttons. place() sets the corner that bounds(), field() and button() measure from, and both
 * painting and mouse hits use those rectangles, so they agree. handle() returns a choice once a
 * button is settled on and nothing while the dialog goes on. The last button doubles as the answer
 * to Escape and to closing the window.
 */
#include "simhost/view/prompt.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "simhost/render/fontmetrics.h"
#include "simhost/render/paint.h"

namespace simhost::view {

namespace {

constexpr double WIDTH = 440;
constexpr double TITLE_BAR = 24;
constexpr double MARGIN = 12;
constexpr double LINE = 18;
constexpr double FIELD_HEIGHT = 22;
constexpr double BUTTON_WIDTH = 96;
constexpr double BUTTON_HEIGHT = 24;
constexpr double BUTTON_GAP = 8;

}  // namespace

Prompt::Prompt(std::string title, std::vector<std::string> lines, std::vector<std::string> buttons,
               std::optional<std::string> field, Answer answer)
    : answer(std::move(answer)),
      title_(std::move(title)),
      lines_(std::move(lines)),
      buttons_(std::move(buttons)) {
  // At least one button must exist: focusOn() clamps to the last index and Tab divides by the
  // count.
  if (buttons_.empty()) buttons_.push_back("OK");
  if (field) {
    field_.emplace(std::move(*field), TextEdit::Encoding::Utf8);
    field_->selectAll();
  }
}

const std::string &Prompt::fieldText() const {
  // Gives the returned reference something that outlives the call when there is no field.
  static const std::string none;
  return field_ ? field_->text() : none;
}

void Prompt::focusOn(int index) {
  focus_ = std::clamp(index, 0, static_cast<int>(buttons_.size()) - 1);
}

// ---- Geometry ---------------------------------------------------------------------

Rect Prompt::bounds() const {
  // Two lines and a field make 24 + 12 + 36 + 34 + 12 + 24 + 12 = 154. A row added here must also
  // move field() and the painting.
  const double height = TITLE_BAR + MARGIN + LINE * static_cast<double>(lines_.size()) +
                        (field_ ? FIELD_HEIGHT + MARGIN : 0) + MARGIN + BUTTON_HEIGHT + MARGIN;
  return {left_, top_, WIDTH, height};
}

void Prompt::place(int windowWidth, int windowHeight) {
  left_ = std::max(0.0, std::floor((windowWidth - WIDTH) / 2));
  top_ = 0;
  // In a window smaller than the dialog the corner stays at 0, which keeps the title in sight.
  top_ = std::max(0.0, std::floor((windowHeight - bounds().height) / 2));
}

Rect Prompt::field() const {
  const double y = top_ + TITLE_BAR + MARGIN + LINE * static_cast<double>(lines_.size());
  return {left_ + MARGIN, y, WIDTH - 2 * MARGIN, FIELD_HEIGHT};
}

// Buttons sit at the bottom right, in order.
Rect Prompt::button(int index) const {
  const Rect all = bounds();
  // Counts the buttons to the right of this one. With two and the dialog at x 0, they start at 228
  // and 332; up to four fit between the margins.
  const int after = static_cast<int>(buttons_.size()) - 1 - index;
  const double x = all.x + all.width - MARGIN - BUTTON_WIDTH - after * (BUTTON_WIDTH + BUTTON_GAP);
  return {x, all.y + all.height - MARGIN - BUTTON_HEIGHT, BUTTON_WIDTH, BUTTON_HEIGHT};
}

// ---- Input -------------------------------------------------------------------------

std::optional<Prompt::Choice> Prompt::handle(const InputEvent &event) {
  const int last = static_cast<int>(buttons_.size()) - 1;
  switch (event.kind) {
    case InputEvent::Kind::Press:
      for (int i = 0; i <= last; ++i)
        if (button(i).contains(event.x, event.y)) return choose(i);
      if (field_ && field().contains(event.x, event.y)) pressField(event.x, event.clicks);
      return std::nullopt;
    case InputEvent::Kind::Close: return choose(last);
    case InputEvent::Kind::Resize: place(event.width, event.height); return std::nullopt;
    case InputEvent::Kind::Text:
      if (field_) field_->type(event.text);
      return std::nullopt;
    case InputEvent::Kind::KeyDown: break;
    default: return std::nullopt;
  }
  // These keys are taken before the field sees them, so they work while text is being edited.
  switch (event.key) {
    case Key::Enter: return choose(focus_);
    case Key::Escape: return choose(last);
    case Key::Tab: focus_ = (focus_ + 1) % (last + 1); return std::nullopt;
    default: break;
  }
  // Left and Right reach the buttons only when the field is absent or leaves the key unused. They
  // stop at the ends, where Tab wraps round.
  if (field_ && field_->key(event)) return std::nullopt;
  if (event.key == Key::Left) focus_ = std::max(0, focus_ - 1);
  if (event.key == Key::Right) focus_ = std::min(last, focus_ + 1);
  return std::nullopt;
}

// The caret goes to the character boundary nearest the press; a second
// press of a double-click selects the word there.
void Prompt::pressField(double x, int clicks) {
  const std::string &text = field_->text();
  // Uses the caret from before the press, because that decided how far the text on screen was
  // shifted.
  const double from = fieldTextX(measureTextWidth(text.substr(0, field_->caret()).c_str()));
  std::size_t at = 0;
  while (at < text.size()) {
    // Skips UTF-8 continuation bytes, so a two-byte character is one step and the caret never
    // lands inside it.
    std::size_t next = at + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    // For a character spanning 10 to 18 the middle is 14: a press at 13 puts the caret before it,
    // one at 15 after it.
    const double middle = (measureTextWidth(text.substr(0, at).c_str()) +
                           measureTextWidth(text.substr(0, next).c_str())) /
                          2.0;
    if (from + middle > x) break;
    at = next;
  }
  if (clicks >= 2)
    field_->selectWordAt(at < text.size() ? at : field_->caret());
  else
    field_->caretTo(at);
}

// The end of a long line stays in sight, and so does the caret.
double Prompt::fieldTextX(double caretAdvance) const {
  const Rect f = field();
  const double room = f.width - 8;
  // The room is 408, so a caret 500 along shifts the text left by 94; up to 406 nothing moves.
  return f.x + 4 - std::max(0.0, caretAdvance + 2 - room);
}

// ---- Painting ------------------------------------------------------------------------

void Prompt::paint(cairo_t *cr) const {
  cairo_save(cr);
  selectPanelFont(cr);
  const Rect all = bounds();
  drawBox(cr, all, PANEL_BACK, EDGE);
  drawBox(cr, {all.x, all.y, all.width, TITLE_BAR}, TITLE_BACK, EDGE);
  drawTextUtf8(cr, title_, {all.x + MARGIN, all.y, all.width - 2 * MARGIN, TITLE_BAR}, TEXT);
  cairo_rectangle(cr, all.x + MARGIN, all.y, all.width - 2 * MARGIN, all.height);
  cairo_clip(cr);  // long lines end at the margin
  double y = all.y + TITLE_BAR + MARGIN;
  for (const std::string &line : lines_) {
    drawTextUtf8(cr, line, {all.x + MARGIN, y, all.width - 2 * MARGIN, LINE}, TEXT);
    y += LINE;
  }
  if (field_) {
    const Rect f = field();
    drawBox(cr, f, EDIT_BACK, FOCUS_EDGE);
    const std::string &text = field_->text();
    // Measures with the font selected on cr, so selectPanelFont() has to come first. Offsets are
    // bytes into the text, as in pressField().
    auto advance = [&](std::size_t bytes) { return textAdvance(cr, text.substr(0, bytes)); };
    const double x = fieldTextX(advance(field_->caret()));
    // This inner clip keeps shifted text inside the field's border, and its restore brings back
    // the wider clip for the buttons.
    cairo_save(cr);
    cairo_rectangle(cr, f.x + 1, f.y + 1, f.width - 2, f.height - 2);
    cairo_clip(cr);
    const auto [from, to] = field_->selection();
    // Painted before the text, which would otherwise be covered by the highlight.
    if (to > from) {
      cairo_rectangle(cr, x + advance(from), f.y + 3, advance(to) - advance(from), f.height - 6);
      setColor(cr, HIGHLIGHT);
      cairo_fill(cr);
    }
    drawTextUtf8(cr, text, {x, f.y, f.width - 8, f.height}, TEXT);
    drawCaret(cr, x + advance(field_->caret()) + 1, f);
    cairo_restore(cr);
  }
  for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
    // The highlighted button is the one Enter chooses.
    const bool focused = i == focus_;
    drawBox(cr, button(i), focused ? HIGHLIGHT : BUTTON_BACK, focused ? FOCUS_EDGE : EDGE);
    drawTextUtf8(cr, buttons_[static_cast<std::size_t>(i)], button(i), TEXT, Align::Center);
  }
  cairo_restore(cr);
}

}  // namespace simhost::view
