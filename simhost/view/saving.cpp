// The viewer's saving and quitting: nothing is written over a file without
// the person saying so, and nothing unsaved is dropped without asking.
#include <nlohmann/json.hpp>

#include <system_error>

#include "simhost/host/scenefile.h"
#include "simhost/view/viewer.h"

namespace simhost::view {

namespace {

bool sameFile(const std::filesystem::path &a, const std::filesystem::path &b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);
}

}  // namespace

// The scene as the file would hold it, but for the current time: stepping
// through frames changes nothing worth saving.
std::string Viewer::sceneState() const {
  nlohmann::ordered_json scene = nlohmann::ordered_json::parse(saveScene(host_));
  scene.erase("time");
  return scene.dump();
}

bool Viewer::unsaved() const { return sceneState() != savedState_; }

bool Viewer::writeTo(const std::filesystem::path &path) {
  try {
    saveSceneFile(host_, path);
  } catch (const std::exception &error) {
    notice_ = std::string("not saved: ") + error.what();
    return false;
  }
  notice_ = "saved " + path.string();
  savedState_ = sceneState();
  confirmedPath_ = path;
  return true;
}

// Runs then at once for a new file or one the person already agreed to
// write over; otherwise asks first.
void Viewer::afterOverwriteCheck(const std::filesystem::path &path, std::function<void()> then) {
  std::error_code error;
  if (!std::filesystem::exists(path, error) || sameFile(path, confirmedPath_)) return then();
  ask(Prompt("Save", {"The file " + path.string() + " exists.", "Write the scene over it?"},
             {"Overwrite", "Cancel"}, std::nullopt, [then](const Prompt::Choice &choice) {
               if (choice.button == 0) then();
             }));
}

void Viewer::save() {
  const std::filesystem::path path = scenePath_;
  afterOverwriteCheck(path, [this, path] { writeTo(path); });
}

void Viewer::saveAs() {
  ask(Prompt("Save As", {"Save the scene under this file name:"}, {"Save", "Cancel"},
             scenePath_.string(), [this](const Prompt::Choice &choice) {
               if (choice.button != 0) return;
               if (choice.text.empty()) {
                 notice_ = "not saved: no file name";
                 return;
               }
               const std::filesystem::path path = choice.text;
               afterOverwriteCheck(path, [this, path] {
                 if (writeTo(path)) scenePath_ = path;
               });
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
