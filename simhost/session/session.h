// A session: the reference host with the module loaded from its file, the
// mouse in its viewports, the configuration panel's queued user actions and
// the outputs a script asks for. It runs scripts (script.h) line by line, as
// a user at the host would work, each line as its entry in the command table
// says (commandtable.h); the handlers see only its CommandContext.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "simhost/host/host.h"
#include "simhost/host/loader.h"
#include "simhost/host/mouse.h"
#include "simhost/host/panels.h"
#include "simhost/session/context.h"
#include "simhost/session/script.h"

namespace simhost {

// A message the module showed, as the user reads it: "warning: TEXT | TEXT2".
std::string messageLine(const Message &m);

class Session {
 public:
  // Loads the module file, lets prepare set the host up (services made
  // missing, failures to come) and activates the module's servers; throws
  // std::runtime_error naming the file when loading or activation fails,
  // with the messages the module showed while it was activated.
  explicit Session(const std::string &modulePath,
                   const std::function<void(Host &)> &prepare = {});
  ~Session();
  Session(const Session &) = delete;
  Session &operator=(const Session &) = delete;

  Host &host() { return host_; }
  Mouse &mouse() { return mouse_; }

  // Reads a scene file, makes its first bank current and redraws every
  // viewport; throws std::runtime_error naming the file and the place.
  void loadScene(const std::filesystem::path &path);

  // Relative paths of files the session writes go under dir (created when
  // the first file is written); relative paths it reads are looked up
  // there first, then in the script's directory.
  void setOutputDir(const std::filesystem::path &dir) { context_.outDir = dir; }
  // Files written so far, in order.
  const std::vector<std::filesystem::path> &written() const { return context_.written; }

  // Runs a script: dumps and logs go to out, failed expects to err, each
  // with its line. Returns the number of failed expects; throws ScriptError
  // naming the line for anything that cannot be done.
  int run(const Script &script, std::ostream &out, std::ostream &err);

  // Draws every viewport as the host does after a change, the current view last.
  void redraw();
  // The bank scripts act on; -1 when there is none.
  int currentBank() const { return context_.bank; }

 private:
  // Runs a line as the command table says it runs where it stands.
  void runCommand(const Command &command);
  void queuePanelAction(const Command &command, PanelAction action);

  // Declared in this order so that the host, and with it every instance,
  // goes before the module is unloaded.
  std::unique_ptr<LoadedModule> module_;
  Host host_;
  Mouse mouse_{host_};

  // All the commands' handlers see of the session.
  CommandContext context_{host_, mouse_};
};

}  // namespace simhost
