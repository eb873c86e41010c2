// A line of text being typed into, as every field of the window edits: the
// caret and the selection, Ctrl+A to select the whole text, a double-click
// for the word under the pointer, Left, Right, Home and End to move the
// caret, Backspace and Delete to take the selection or a character, and
// typing that replaces the selection or goes in at the caret.
//
// Positions are byte offsets into the text, always at a character's start:
// a Latin-1 text (the host's own) has a character per byte, a UTF-8 one
// (a file name) steps over a character's continuation bytes.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "simhost/view/input.h"

namespace simhost::view {

class TextEdit {
 public:
  enum class Encoding { Latin1, Utf8 };

  TextEdit() = default;
  explicit TextEdit(std::string text, Encoding encoding = Encoding::Latin1);

  const std::string &text() const { return text_; }
  std::size_t caret() const { return caret_; }
  // From, to; empty when nothing is selected.
  std::pair<std::size_t, std::size_t> selection() const;

  void selectAll();
  // The caret to the character boundary at or before this byte offset.
  void caretTo(std::size_t at);
  // The word (a run of letters and digits, or of anything else but
  // spaces) around the character that starts at or before this offset.
  void selectWordAt(std::size_t at);
  // Ctrl+A, Backspace, Delete, Left, Right, Home and End; whether the key
  // was one of them.
  bool key(const InputEvent &event);
  // Text in the edit's encoding: it replaces the selection, or goes in at
  // the caret.
  void type(const std::string &typed);

 private:
  std::size_t previous(std::size_t at) const;
  std::size_t next(std::size_t at) const;
  void eraseSelection();

  std::string text_;
  Encoding encoding_ = Encoding::Latin1;
  std::size_t caret_ = 0, anchor_ = 0;  // the selection runs from anchor to caret
};

}  // namespace simhost::view
