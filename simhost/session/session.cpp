#include "simhost/session/session.h"

#include "simhost/session/commands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "simhost/host/displaylist.h"
#include "simhost/host/files.h"
#include "simhost/session/dump.h"
#include "simhost/host/fonts.h"
#include "simhost/host/renderer.h"
#include "simhost/host/scenefile.h"

namespace simhost {

std::string messageLine(const Message &m) {
  const std::string second = m.text2.empty() ? "" : " | " + latin1ToUtf8(m.text2);
  return m.kind + ": " + latin1ToUtf8(m.text) + second;
}

// ---- The session ---------------------------------------------------------------------

Session::Session(const std::string &modulePath, const std::function<void(Host &)> &prepare)
    : module_(LoadedModule::load(modulePath)) {
  if (prepare) prepare(host_);
  const int status = host_.activateServers(module_->servers(MODULE_SERVER_NAME));
  if (status == AFUNC_OK) return;
  std::string text;
  for (const Message &m : host_.messages) text += messageLine(m) + "\n";
  throw std::runtime_error(text + modulePath + ": the servers' activation failed with status " +
                           std::to_string(status));
}

Session::~Session() = default;

void Session::loadScene(const std::filesystem::path &path) {
  loadSceneFile(host_, path);
  current_ = host_.instanceCount() > 0 ? 0 : -1;
  redraw();
}

void Session::redraw() {
  mouse_.redrawAll();
  if (host_.viewports().valid(view_)) drawOverlays(host_, view_);
}

int Session::run(const Script &script, std::ostream &out, std::ostream &err) {
  out_ = &out;
  err_ = &err;
  failures_ = 0;
  scriptDir_ = script.file == "-" ? std::filesystem::path(".")
                                  : std::filesystem::path(script.file).parent_path();
  for (const Command &command : script.commands) {
    try {
      runCommand(command);
    } catch (const ScriptError &) {
      throw;
    } catch (const std::exception &error) {
      throw ScriptError(command.place, error.what());
    }
  }
  if (panelOpen_) throw ScriptError(panelPlace_, "panel open without panel close");
  return failures_;
}

void Session::runCommand(const Command &command) {
  const auto &panelActions = Handlers::panelActions();
  const auto panelAction = panelActions.find(command.name);
  const bool isPanelAction = panelAction != panelActions.end() && command.name != "render";
  if (panelOpen_) {
    if (command.name == "panel close") {
      Handlers::panelClose(*this, command);
      return redraw();
    }
    if (panelAction == panelActions.end())
      throw ScriptError(command.place,
                        "only panel actions may stand between panel open and panel close");
    return queuePanelAction(command, panelAction->second(*this, command));
  }
  if (isPanelAction || command.name == "panel close")
    throw ScriptError(command.place, command.name + " is a panel action; open the panel first");
  Handlers::commands().at(command.name)(*this, command);
  if (!mouse_.buttonDown()) redraw();
}

void Session::queuePanelAction(const Command &command, PanelAction action) {
  PanelService &panels = host_.panels();
  panels.queue(
      user::Inspect{[this, place = command.place](Panel &) { actionPlace_ = place; }});
  panels.queue(std::move(action));
}

void Session::expectation(const Command &command, bool met, const std::string &failure) {
  if (met) return;
  ++failures_;
  std::string words = command.name;
  for (const Token &arg : command.args) words += " " + arg.text;
  *err_ << command.place.file << ":" << command.place.line << ": expect failed: " << words << ": "
        << failure << "\n";
}

std::filesystem::path Session::outputPath(const std::string &file) {
  if (file == "-") return file;  // standard output, written as it comes
  std::filesystem::path path =
      std::filesystem::path(file).is_absolute() ? std::filesystem::path(file) : outDir_ / file;
  makeParentFolder(path);
  if (std::find(written_.begin(), written_.end(), path) == written_.end()) written_.push_back(path);
  return path;
}

std::filesystem::path Session::inputPath(const std::string &file) const {
  std::filesystem::path path(file);
  if (path.is_absolute()) return path;
  if (std::filesystem::exists(outDir_ / path)) return outDir_ / path;
  return scriptDir_ / path;
}

int Session::bankIndex(const Command &command, std::size_t arg) const {
  const int index = command.integer(arg);
  const int count = static_cast<int>(host_.instanceCount());
  if (index < 0 || index >= count)
    command.fail(arg, "no bank " + std::to_string(index) + "; there are " + std::to_string(count));
  return index;
}

void Session::requireBank(const Command &command) const {
  if (current_ < 0) throw ScriptError(command.place, "no bank; make one with \"bank\"");
}

}  // namespace simhost
