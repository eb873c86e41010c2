/*
 * Edits one line of text held as bytes, with a caret and an anchor as byte offsets; the selection
 * is what lies between them, and is empty when they meet. Erasing and typing both go through
 * eraseSelection, which leaves the two together. In UTF-8 the offsets move by whole characters.
 */
#include "simhost/view/textedit.h"

#include <algorithm>
#include <cctype>

namespace simhost::view {

namespace {

// Bytes after a character's first look like 10xxxxxx: in C3 A9 only A9 passes.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Spaces, letters and digits (and any character past ASCII), or the rest.
int kindOf(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return std::isspace(u) ? 0 : std::isalnum(u) || u >= 0x80 ? 1 : 2;
}

}  // namespace

// The offsets are taken from text_, since text has been moved from; text_ must therefore be
// declared before them.
TextEdit::TextEdit(std::string text, Encoding encoding)
    : text_(std::move(text)), encoding_(encoding), caret_(text_.size()), anchor_(text_.size()) {}

// Sorted, because the anchor may lie on either side of the caret.
std::pair<std::size_t, std::size_t> TextEdit::selection() const {
  return std::minmax(anchor_, caret_);
}

std::size_t TextEdit::previous(std::size_t at) const {
  if (at == 0) return 0;
  --at;
  if (encoding_ == Encoding::Utf8)
    while (at > 0 && continuation(text_[at])) --at;
  return at;
}

std::size_t TextEdit::next(std::size_t at) const {
  if (at >= text_.size()) return text_.size();
  ++at;
  if (encoding_ == Encoding::Utf8)
    while (at < text_.size() && continuation(text_[at])) ++at;
  return at;
}

void TextEdit::selectAll() {
  anchor_ = 0;
  caret_ = text_.size();
}

void TextEdit::caretTo(std::size_t at) {
  at = std::min(at, text_.size());
  if (encoding_ == Encoding::Utf8)
    while (at > 0 && at < text_.size() && continuation(text_[at])) --at;
  caret_ = anchor_ = at;
}

void TextEdit::selectWordAt(std::size_t at) {
  if (text_.empty()) return;
  // A place past the end means the last character: in "ab cd", 9 becomes 4, and the word found
  // runs from 3 to 5.
  caretTo(std::min(at, previous(text_.size())));
  const int word = kindOf(text_[caret_]);
  std::size_t start = caret_, end = next(caret_);
  while (start > 0 && kindOf(text_[previous(start)]) == word) start = previous(start);
  while (end < text_.size() && kindOf(text_[end]) == word) end = next(end);
  anchor_ = start;
  caret_ = end;
}

void TextEdit::eraseSelection() {
  const auto [from, to] = selection();
  text_.erase(from, to - from);
  caret_ = anchor_ = from;
}

bool TextEdit::key(const InputEvent &event) {
  const bool selected = anchor_ != caret_;
  switch (event.key) {
    case Key::A:
      // Without Ctrl the key is left unused; the letter itself comes through type.
      if (!event.ctrl) return false;
      selectAll();
      return true;
    case Key::Backspace:
      // With nothing selected, the character before the caret is selected first, so one erase
      // serves both cases.
      if (!selected) anchor_ = previous(caret_);
      eraseSelection();
      return true;
    case Key::Delete:
      if (!selected) anchor_ = next(caret_);
      eraseSelection();
      return true;
    // With a selection, Left and Right only collapse it to that edge, without a further step.
    case Key::Left: caret_ = anchor_ = selected ? selection().first : previous(caret_); return true;
    case Key::Right: caret_ = anchor_ = selected ? selection().second : next(caret_); return true;
    case Key::Home: caret_ = anchor_ = 0; return true;
    case Key::End: caret_ = anchor_ = text_.size(); return true;
    default: return false;
  }
}

void TextEdit::type(const std::string &typed) {
  if (typed.empty()) return;
  eraseSelection();
  text_.insert(caret_, typed);
  caret_ = anchor_ = caret_ + typed.size();
}

}  // namespace simhost::view
