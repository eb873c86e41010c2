// The command table, assembled from the command groups, and the arguments
// every group reads.
#include "simhost/session/commands.h"

#include <algorithm>
#include <map>
#include <optional>

#include "simhost/session/inspect.h"

namespace simhost {

// Only opening brackets are counted, so "S V [TOL]" gives 1 and an empty usage gives 0. Each
// argument that may be left out needs a bracket pair of its own: "[A B]" would count as one.
std::size_t CommandEntry::optional() const {
  std::size_t count = 0;
  for (std::size_t at = usage.find('['); at != std::string_view::npos; at = usage.find('[', at + 1))
    ++count;
  return count;
}

// The separating space is added only when there is a usage, so "quit" comes out with no trailing
// blank.
std::string CommandEntry::form() const {
  return std::string(name) + (usage.empty() ? "" : " ") + std::string(usage);
}

const std::vector<CommandEntry> &commandTable() {
  // Built on the first call and constant from then on, so pointers to its entries, such as those
  // findCommand hands out, stay valid.
  static const std::vector<CommandEntry> table = [] {
    std::vector<CommandEntry> all;
    for (auto group : {commands::sceneCommands, commands::bankCommands, commands::panelCommands,
                       commands::overlayCommands, commands::outputCommands,
                       commands::checkCommands})
      for (CommandEntry &entry : group()) all.push_back(std::move(entry));
    return all;
  }();
  return table;
}

const CommandEntry *findCommand(std::string_view name) {
  // The keys are views of the entries' names and the values point into the table, so nothing is
  // copied. If two entries had the same name, emplace would keep the earlier one.
  static const std::map<std::string_view, const CommandEntry *> byName = [] {
    std::map<std::string_view, const CommandEntry *> names;
    for (const CommandEntry &entry : commandTable()) names.emplace(entry.name, &entry);
    return names;
  }();
  const auto found = byName.find(name);
  return found == byName.end() ? nullptr : found->second;
}

std::string commandHelp() {
  std::size_t width = 0;
  // The widest form has to be known before any line is written, hence two passes over the table.
  for (const CommandEntry &entry : commandTable()) width = std::max(width, entry.form().size());
  std::string text;
  for (const CommandEntry &entry : commandTable()) {
    const std::string form = entry.form();
    // The subtraction cannot wrap below zero, as width is the largest form size. With a width of
    // 30, a form of 5 characters gets 27 spaces, so the help texts line up.
    text += "  " + form + std::string(width + 2 - form.size(), ' ') + std::string(entry.help) + "\n";
  }
  return text;
}

namespace commands {

// The conversion is empty when a character does not fit in Latin-1. Dereferencing the result
// relies on fail not returning.
std::string latin1(const Command &c, std::size_t arg) {
  std::optional<std::string> text = utf8ToLatin1(c.text(arg));
  if (!text) c.fail(arg, "expected Latin-1 text (no character beyond U+00FF)");
  return *text;
}

ChannelId channel(CommandContext &s, const Command &c, std::size_t arg) {
  ChannelId found = s.host.scene().findChannel(latin1(c, arg));
  // The lookup uses the Latin-1 form, but the error quotes the argument as the script wrote it.
  if (!found) c.fail(arg, "no channel " + quoteText(c.text(arg)));
  return found;
}

ItemId item(CommandContext &s, const Command &c, std::size_t arg) {
  ItemId found = s.host.scene().findItem(latin1(c, arg));
  if (!found) c.fail(arg, "no item " + quoteText(c.text(arg)));
  return found;
}

Envelope &envelope(CommandContext &s, const Command &c, std::size_t arg) {
  Scene &scene = s.host.scene();
  // Goes from path to channel to envelope id to envelope. An unknown path already fails inside
  // channel(), so a null here is reported as a channel that has no envelope.
  Envelope *found = scene.envelope(scene.channelEnvelope(channel(s, c, arg)));
  if (!found) c.fail(arg, "channel " + quoteText(c.text(arg)) + " has no envelope");
  return *found;
}

nlohmann::ordered_json bank(CommandContext &s, const Command &c) {
  // Must come before the inspection, because s.bank can be -1, for instance after the only bank
  // was deleted.
  s.requireBank(c);
  return inspectBank(s.host, s.bank);
}

int colorComponent(const Command &c, std::size_t arg) {
  const int value = c.integer(arg);
  // Both ends are allowed: 0 and 255 pass, -1 and 256 fail.
  if (value < 0 || value > 255) c.fail(arg, "expected a colour component from 0 to 255");
  return value;
}

}  // namespace commands

}  // namespace simhost
