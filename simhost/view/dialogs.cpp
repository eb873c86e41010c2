// Nothing is written over a file without the person saying so, and
// nothing unsaved is dropped without asking.
#include "simhost/view/dialogs.h"

#include <cairo.h>

#include <cctype>
#include <system_error>
#include <utility>
#include <vector>

#include "simhost/host/files.h"
#include "simhost/host/latin1.h"
#include "simhost/host/scenefile.h"
#include "simhost/view/history.h"

namespace simhost::view {

namespace {

bool sameFile(const std::filesystem::path &a, const std::filesystem::path &b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);
}

}  // namespace

Dialogs::Dialogs(WindowState &window, Notices &notices, std::filesystem::path scenePath)
    : window_(window),
      notices_(notices),
      scenePath_(std::move(scenePath)),
      savedState_(sceneSnapshot(window.host)),
      messagesSeen_(window.host.messages.size()) {}

// ---- Boxes and questions ------------------------------------------------------------

void Dialogs::ask(Prompt prompt) {
  prompt.place(window_.width, window_.height);
  prompts_.push_back(std::move(prompt));
}

// The box in front takes the input; once answered it goes, then its answer runs.
bool Dialogs::answer(const InputEvent &event) {
  std::optional<Prompt::Choice> choice = prompts_.front().handle(event);
  if (!choice) return false;
  Prompt::Answer then = std::move(prompts_.front().answer);
  prompts_.pop_front();
  if (then) then(*choice);
  return true;
}

void Dialogs::collectMessages() {
  const std::vector<Message> &messages = window_.host.messages;
  while (messagesSeen_ < messages.size()) {
    const Message &message = messages[messagesSeen_++];
    std::string title = message.kind;
    if (!title.empty())
      title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    std::vector<std::string> lines{latin1ToUtf8(message.text)};
    if (!message.text2.empty()) lines.push_back(latin1ToUtf8(message.text2));
    ask(Prompt(title, std::move(lines), {"OK"}));
    notices_.messageCame();
  }
}

void Dialogs::place(int width, int height) {
  for (Prompt &prompt : prompts_) prompt.place(width, height);
}

void Dialogs::paint(cairo_t *cr, bool overDialog) const {
  if (prompts_.empty()) return;
  if (!overDialog) {  // the box is modal: dim what waits behind it
    cairo_rectangle(cr, 0, 0, window_.width, window_.height);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
  }
  prompts_.front().paint(cr);
}

// ---- Saving and quitting -------------------------------------------------------------

// The scene differs from the file but for the current time: stepping
// through frames changes nothing worth saving. Undoing back to the state
// last saved leaves nothing to save.
bool Dialogs::unsaved() const { return sceneSnapshot(window_.host) != savedState_; }

bool Dialogs::writeTo(const std::filesystem::path &path) {
  std::string text;
  try {
    text = saveScene(window_.host);
    writeWholeFile(path, text);
  } catch (const std::exception &error) {
    notices_.say(std::string("not saved: ") + error.what());
    return false;
  }
  notices_.say("saved " + path.string());
  savedState_ = withoutTime(text);
  confirmedPath_ = path;
  return true;
}

// Runs then at once for a new file or one the person already agreed to
// write over; otherwise asks first, with Cancel chosen unless the person
// moves to Overwrite, and runs otherwise on Cancel.
void Dialogs::afterOverwriteCheck(const std::filesystem::path &path, std::function<void()> then,
                                  std::function<void()> otherwise) {
  std::error_code error;
  if (!std::filesystem::exists(path, error) || sameFile(path, confirmedPath_)) return then();
  Prompt question("Save", {"The file " + path.string() + " exists.", "Write the scene over it?"},
                  {"Overwrite", "Cancel"}, std::nullopt,
                  [then, otherwise](const Prompt::Choice &choice) {
                    if (choice.button == 0)
                      then();
                    else if (otherwise)
                      otherwise();
                  });
  question.focusOn(1);
  ask(std::move(question));
}

void Dialogs::save() {
  const std::filesystem::path path = scenePath_;
  afterOverwriteCheck(path, [this, path] { writeTo(path); });
}

// The box opens with the scene's file name, or with the name typed before
// the person declined to write over a file, to type another.
void Dialogs::saveAs(const std::optional<std::string> &typed) {
  ask(Prompt("Save As", {"Save the scene under this file name:"}, {"Save", "Cancel"},
             typed.value_or(scenePath_.string()), [this](const Prompt::Choice &choice) {
               if (choice.button != 0) return;
               if (choice.text.empty()) return notices_.say("not saved: no file name");
               const std::filesystem::path path = choice.text;
               afterOverwriteCheck(
                   path,
                   [this, path] {
                     if (!writeTo(path)) return;
                     scenePath_ = path;
                     if (window_.frontend) window_.frontend->setTitle(windowTitle(path));
                   },
                   [this, text = choice.text] { saveAs(text); });
             }));
}

void Dialogs::quit() {
  if (quit_) return;
  if (!unsaved()) return finishQuit();
  ask(Prompt("Quit",
             {"The scene has changes that are not saved.",
              "Save them to " + scenePath_.string() + " first?"},
             {"Save", "Don't save", "Cancel"}, std::nullopt, [this](const Prompt::Choice &choice) {
               if (choice.button == 1 || (choice.button == 0 && writeTo(scenePath_))) finishQuit();
             }));
}

void Dialogs::finishQuit() {
  if (window_.mouse.buttonDown()) window_.mouse.release();
  window_.host.quit();
  quit_ = true;
}

}  // namespace simhost::view
