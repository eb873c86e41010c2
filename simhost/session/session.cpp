/*
 * Takes a parsed script through one host, a command at a time. run points the shared
 * CommandContext at the caller's streams, then runCommand chooses a function from the command's
 * table entry by whether the panel is open. Outside the panel a command acts at once and the
 * viewports follow; inside it, actions are only queued with the panel service until a command with
 * a closePanel function comes. The constructor has to activate the module's servers before any of
 * this, and throws if it can't.
 */
#include "simhost/session/session.h"

#include <ostream>
#include <stdexcept>

#include "simhost/host/latin1.h"
#include "simhost/session/commandtable.h"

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

void Session::loadScene(const std::filesystem::path &path) { context_.loadScene(path); }

void Session::redraw() { context_.redraw(); }

int Session::run(const Script &script, std::ostream &out, std::ostream &err) {
  context_.out = &out;
  context_.err = &err;
  // The context outlives a run, so the count starts again here and the return value covers this
  // script alone.
  context_.failures = 0;
  context_.scriptDir = script.file == "-" ? std::filesystem::path(".")
                                          : std::filesystem::path(script.file).parent_path();
  for (const Command &command : script.commands) {
    try {
      runCommand(command);
    } catch (const ScriptError &) {
      // A ScriptError already names its place, perhaps an argument's column; only other exceptions
      // are given the command's place.
      throw;
    } catch (const std::exception &error) {
      throw ScriptError(command.place, error.what());
    }
  }
  if (context_.panelOpen) throw ScriptError(context_.panelPlace, "panel open without panel close");
  return context_.failures;
}

void Session::runCommand(const Command &command) {
  const CommandEntry &entry = *command.entry;
  if (context_.panelOpen) {
    if (entry.closePanel) {
      entry.closePanel(context_, command);
      return redraw();
    }
    if (!entry.action)
      throw ScriptError(command.place,
                        "only panel actions may stand between panel open and panel close");
    return queuePanelAction(command, entry.action(context_, command));
  }
  if (!entry.run)
    throw ScriptError(command.place, command.name + " is a panel action; open the panel first");
  entry.run(context_, command);
  // While a button is held, as in the middle of a drag, the redraw is left out.
  if (!mouse_.buttonDown()) redraw();
}

void Session::queuePanelAction(const Command &command, PanelAction action) {
  PanelService &panels = host_.panels();
  // Queued ahead of the action itself, so actionPlace already names this line when the action
  // runs.
  panels.queue(
      user::Inspect{[this, place = command.place](Panel &) { context_.actionPlace = place; }});
  panels.queue(std::move(action));
}

}  // namespace simhost
