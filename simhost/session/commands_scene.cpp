// Script commands on the scene: time, keys, renaming, deleting, the scene
// file; and the commands the user gives the host itself, quitting among them.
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
#include "simhost/session/dump.h"
#include "simhost/host/fonts.h"
#include "simhost/host/renderer.h"
#include "simhost/host/scenefile.h"

namespace simhost {

void Session::Handlers::time(Session &s, const Command &c) { s.host_.setTime(c.number(0)); }

void Session::Handlers::frame(Session &s, const Command &c) { s.host_.setTime(c.integer(0) / s.host_.fps()); }

void Session::Handlers::timeSync(Session &s, const Command &c) {
  s.host_.setTime(c.number(0), MASTER_EVENT_TIME_SYNC);
}

void Session::Handlers::key(Session &s, const Command &c) { envelope(s, c, 0).set(c.number(1), c.number(2)); }

void Session::Handlers::renameItem(Session &s, const Command &c) {
  s.host_.scene().renameItem(item(s, c, 0), latin1(c, 1));
}

void Session::Handlers::renameChannel(Session &s, const Command &c) {
  s.host_.scene().renameChannel(channel(s, c, 0), latin1(c, 1).c_str());
}

void Session::Handlers::renameGroup(Session &s, const Command &c) {
  GroupId group = s.host_.scene().findGroup(latin1(c, 0));
  if (!group) c.fail(0, "no group " + quoteText(c.text(0)));
  s.host_.scene().renameGroup(group, latin1(c, 1).c_str());
}

void Session::Handlers::deleteChannel(Session &s, const Command &c) {
  s.host_.scene().deleteChannel(channel(s, c, 0));
}

void Session::Handlers::deleteItem(Session &s, const Command &c) {
  s.host_.deleteItem(item(s, c, 0));
}

void Session::Handlers::save(Session &s, const Command &c) {
  saveSceneFile(s.host_, s.outputPath(c.text(0)));
}

void Session::Handlers::load(Session &s, const Command &c) { s.loadScene(s.inputPath(c.text(0))); }

// A command the host cannot carry out is shown, as the host shows it, and
// the script goes on: the banks hear the command all the same.
void Session::Handlers::hostCommand(Session &s, const Command &c) {
  const std::string failure = s.host_.issueCommand(latin1(c, 0));
  if (!failure.empty())
    *s.err_ << ScriptError(c.place, "the host cannot carry out " + quoteText(c.text(0)) + ": " +
                                        failure)
                   .what()
            << "\n";
}

void Session::Handlers::quit(Session &s, const Command &) { s.host_.quit(); }

}  // namespace simhost
