// The viewer's saving and quitting: nothing is written over a file without
// the person saying so, and nothing unsaved is dropped without asking.
#include <system_error>

#include "simhost/host/files.h"
#include "simhost/host/scenefile.h"
#include "simhost/view/viewer.h"

namespace simhost::view {

namespace {

bool sameFile(const std::filesystem::path &a, const std::filesystem::path &b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);
}

}  // namespace

// The scene differs from the file but for the current time: stepping
// through frames changes nothing worth saving. Undoing back to the state
// last saved leaves nothing to save.
bool Viewer::unsaved() const { return sceneSnapshot(host_) != savedState_; }

bool Viewer::writeTo(const std::filesystem::path &path) {
  std::string text;
  try {
    text = saveScene(host_);
    writeWholeFile(path, text);
  } catch (const std::exception &error) {
    say(std::string("not saved: ") + error.what());
    return false;
  }
  say("saved " + path.string());
  savedState_ = withoutTime(text);
  confirmedPath_ = path;
  return true;
}

// Runs then at once for a new file or one the person already agreed to
// write over; otherwise asks first, with Cancel chosen unless the person
// moves to Overwrite, and runs otherwise on Cancel.
void Viewer::afterOverwriteCheck(const std::filesystem::path &path, std::function<void()> then,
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

void Viewer::save() {
  const std::filesystem::path path = scenePath_;
  afterOverwriteCheck(path, [this, path] { writeTo(path); });
}

// The box opens with the scene's file name, or with the name typed before
// the person declined to write over a file, to type another.
void Viewer::saveAs(const std::optional<std::string> &typed) {
  ask(Prompt("Save As", {"Save the scene under this file name:"}, {"Save", "Cancel"},
             typed.value_or(scenePath_.string()), [this](const Prompt::Choice &choice) {
               if (choice.button != 0) return;
               if (choice.text.empty()) return say("not saved: no file name");
               const std::filesystem::path path = choice.text;
               afterOverwriteCheck(
                   path,
                   [this, path] {
                     if (!writeTo(path)) return;
                     scenePath_ = path;
                     if (frontend_) frontend_->setTitle(windowTitle(path));
                   },
                   [this, text = choice.text] { saveAs(text); });
             }));
}

void Viewer::quit() {
  if (quit_) return;
  if (!unsaved()) return finishQuit();
  ask(Prompt("Quit", {"The scene has changes that are not saved.",
                      "Save them to " + scenePath_.string() + " first?"},
             {"Save", "Don't save", "Cancel"}, std::nullopt, [this](const Prompt::Choice &choice) {
               if (choice.button == 1 || (choice.button == 0 && writeTo(scenePath_)))
                 finishQuit();
             }));
}

void Viewer::finishQuit() {
  if (mouse_.buttonDown()) mouse_.release();
  host_.quit();
  quit_ = true;
}

}  // namespace simhost::view
