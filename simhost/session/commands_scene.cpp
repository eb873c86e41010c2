// Script commands on the scene: time, keys, renaming, deleting, the scene
// file; and the commands the user gives the host itself, quitting among them.
#include "simhost/session/commands.h"

#include <optional>
#include <ostream>
#include <sstream>

#include "simhost/host/scenefile.h"

namespace simhost::commands {

namespace {

using enum ArgKind;

void time(CommandContext &s, const Command &c) { s.host.setTime(c.number(0)); }

// A frame the host can show at no finite time (at a tiny frame rate) is
// refused where it is typed.
double frameTime(CommandContext &s, const Command &c, std::size_t arg, int frame) {
  const std::optional<double> time = s.host.frameTime(frame);
  if (!time) c.fail(arg, s.host.frameBeyondTime(frame));
  return *time;
}

void frame(CommandContext &s, const Command &c) { s.host.setTime(frameTime(s, c, 0, c.integer(0))); }

void timeSync(CommandContext &s, const Command &c) {
  // Sets the time like the time command, but passes the sync event along to the host.
  s.host.setTime(c.number(0), MASTER_EVENT_TIME_SYNC);
}

// The channel must already have an envelope, as envelope() fails without one; no curve is started
// here.
void key(CommandContext &s, const Command &c) { envelope(s, c, 0).set(c.number(1), c.number(2)); }

void renameItem(CommandContext &s, const Command &c) {
  // Both arguments are checked before the rename starts. If both are bad, the language leaves open
  // which one is reported.
  s.host.scene().renameItem(item(s, c, 0), latin1(c, 1));
}

void renameChannel(CommandContext &s, const Command &c) {
  // The pointer from c_str comes from a temporary that lives until the end of this statement, so
  // it is valid during the call but must not be kept after it.
  s.host.scene().renameChannel(channel(s, c, 0), latin1(c, 1).c_str());
}

void renameGroup(CommandContext &s, const Command &c) {
  GroupId group = s.host.scene().findGroup(latin1(c, 0));
  // A null id means that no group has this path. The check comes before the new name is read, so a
  // bad path is the error reported first.
  if (!group) c.fail(0, "no group " + quoteText(c.text(0)));
  s.host.scene().renameGroup(group, latin1(c, 1).c_str());
}

void deleteChannel(CommandContext &s, const Command &c) {
  s.host.scene().deleteChannel(channel(s, c, 0));
}

// Goes through the host, while deleting a channel goes directly to the scene.
void deleteItem(CommandContext &s, const Command &c) { s.host.deleteItem(item(s, c, 0)); }

// Saving resolves its file as an output path and loading as an input path, so the same name in
// both commands is not bound to mean the same file.
void save(CommandContext &s, const Command &c) { saveSceneFile(s.host, s.outputPath(c.text(0))); }

void load(CommandContext &s, const Command &c) { s.loadScene(s.inputPath(c.text(0))); }

// "GoToFrame N" for a frame at no finite time is refused as `frame N` is,
// before the host or a bank hears it; other lines go to the host as typed.
void refuseEndlessFrame(CommandContext &s, const Command &c) {
  std::istringstream words(c.text(0));
  std::string name, number, more;
  words >> name >> number;
  if (name != "GoToFrame" || (words >> more)) return;
  if (const std::optional<int> frame = parseInteger(number)) frameTime(s, c, 0, *frame);
}

// A command the host cannot carry out is shown, as the host shows it, and
// the script goes on: the banks hear the command all the same.
void hostCommand(CommandContext &s, const Command &c) {
  refuseEndlessFrame(s, c);
  const std::string failure = s.host.issueCommand(latin1(c, 0));
  if (!failure.empty())
    *s.err << ScriptError(c.place, "the host cannot carry out " + quoteText(c.text(0)) + ": " +
                                       failure)
                  .what()
           << "\n";
}

void quit(CommandContext &s, const Command &) { s.host.quit(); }

}  // namespace

std::vector<CommandEntry> sceneCommands() {
  return {
      {"time", {Number}, "SECONDS", "set the scene time", time},
      {"frame", {Integer}, "N", "set the scene time to frame N", frame},
      {"time-sync", {Number}, "SECONDS", "set the scene time as the host re-syncs it", timeSync},
      {"key", {Text, Number, Number}, "PATH TIME VALUE", "set or add a key in a channel", key},
      {"rename-item", {Text, Text}, "OLD NEW", "rename an item", renameItem},
      {"rename-channel", {Text, Text}, "PATH NEW", "rename a channel", renameChannel},
      {"rename-group", {Text, Text}, "PATH NEW", "rename a channel group", renameGroup},
      {"delete-channel", {Text}, "PATH", "delete a channel", deleteChannel},
      {"delete-item", {Text}, "NAME", "delete an item with its channels", deleteItem},
      {"save", {Text}, "FILE", "write the scene file", save},
      {"load", {Text}, "FILE", "read a scene file", load},
      {"command", {Text}, "TEXT", "issue a host command", hostCommand},
      {"quit", {}, "", "quit as the host does on exit", quit},
  };
}

}  // namespace simhost::commands
