// The window's boxes and questions, and saving and quitting, which ask
// them. A box (prompt.h) goes over whatever is shown, the panel dialog
// included, and takes all input until answered:
//  - every message of the module opens a box (and shows in the status line
//    for MESSAGE_SECONDS)
//  - Ctrl+S saves the scene to its file; over the file the scene came from
//    only once the person said so (Overwrite or Cancel, Cancel focused).
//    Ctrl+Shift+S saves under a typed name; a file that exists is written
//    over only once the person said so, and Cancel goes back to the name
//  - Ctrl+Q or the close button quits, asking first when there are changes
//    that are not saved (Save, Don't save or Cancel)
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "simhost/view/layout.h"
#include "simhost/view/notices.h"
#include "simhost/view/prompt.h"

namespace simhost::view {

class Dialogs {
 public:
  // The scene as it is now is the one in scenePath's file.
  Dialogs(WindowState &window, Notices &notices, std::filesystem::path scenePath);

  // The box or question waiting for an answer, if any.
  const Prompt *front() const { return prompts_.empty() ? nullptr : &prompts_.front(); }
  bool waiting() const { return !prompts_.empty(); }
  void ask(Prompt prompt);
  // Input for the box in front; whether that answered it.
  bool answer(const InputEvent &event);
  // A box for each message the module gave since the last look.
  void collectMessages();
  // The boxes centred in a window of this size.
  void place(int width, int height);
  // Dims what waits behind the front box (unless a dialog is under it),
  // then paints the box.
  void paint(cairo_t *cr, bool overDialog) const;

  void save();
  void saveAs(const std::optional<std::string> &typed = std::nullopt);
  void quit();
  bool quitting() const { return quit_; }
  const std::filesystem::path &scenePath() const { return scenePath_; }
  // Whether the scene differs from the file it was last read from or
  // written to (the current time aside).
  bool unsaved() const;

 private:
  bool writeTo(const std::filesystem::path &path);
  void afterOverwriteCheck(const std::filesystem::path &path, std::function<void()> then,
                           std::function<void()> otherwise = nullptr);
  void finishQuit();

  WindowState &window_;
  Notices &notices_;
  std::filesystem::path scenePath_;
  std::string savedState_;               // the scene's snapshot when last read or written
  std::filesystem::path confirmedPath_;  // a file Ctrl+S may write over without asking
  std::deque<Prompt> prompts_;
  std::size_t messagesSeen_;
  bool quit_ = false;
};

}  // namespace simhost::view
