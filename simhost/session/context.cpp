/*
 * Settles what a command needs around its own work: where files are read and written, which bank
 * is meant, and how a failed check is reported. Loading a scene resets the current bank before it
 * redraws. A missing bank throws an error, while a failed check is only counted and printed, and
 * control returns to the caller.
 */
#include "simhost/session/context.h"

#include <algorithm>
#include <ostream>

#include "simhost/host/displaylist.h"
#include "simhost/host/files.h"
#include "simhost/host/scenefile.h"

namespace simhost {

void CommandContext::redraw() {
  mouse.redrawAll();
  if (host.viewports().valid(view)) drawOverlays(host, view);
}

void CommandContext::loadScene(const std::filesystem::path &path) {
  loadSceneFile(host, path);
  // An index kept from the old scene could name no bank in the new one.
  bank = host.instanceCount() > 0 ? 0 : -1;
  redraw();
}

std::filesystem::path CommandContext::outputPath(const std::string &file) {
  if (file == "-") return file;  // standard output, written as it comes
  if (file.empty()) refuseFolderTarget(file);  // named as typed, not as the output folder
  std::filesystem::path path =
      std::filesystem::path(file).is_absolute() ? std::filesystem::path(file) : outDir / file;
  refuseFolderTarget(path);  // before its folder is made
  makeParentFolder(path);
  // A file written twice is listed once, at its first place.
  if (std::find(written.begin(), written.end(), path) == written.end()) written.push_back(path);
  return path;
}

std::filesystem::path CommandContext::inputPath(const std::string &file) const {
  std::filesystem::path path(file);
  if (path.is_absolute()) return path;
  // A file the script wrote earlier hides one of that name beside the script.
  if (std::filesystem::exists(outDir / path)) return outDir / path;
  return scriptDir / path;
}

int CommandContext::bankIndex(const Command &command, std::size_t arg) const {
  const int index = command.integer(arg);
  const int count = static_cast<int>(host.instanceCount());
  // With two banks, 0 and 1 pass; with none, every number fails.
  if (index < 0 || index >= count)
    command.fail(arg, "no bank " + std::to_string(index) + "; there are " + std::to_string(count));
  return index;
}

void CommandContext::requireBank(const Command &command) const {
  if (bank < 0) throw ScriptError(command.place, "no bank; make one with \"bank\"");
}

void CommandContext::expectation(const Command &command, bool met, const std::string &failure) {
  if (met) return;
  ++failures;
  std::string words = command.name;
  for (const Token &arg : command.args) words += " " + arg.text;
  *err << command.place.file << ":" << command.place.line << ": expect failed: " << words << ": "
       << failure << "\n";
}

}  // namespace simhost
