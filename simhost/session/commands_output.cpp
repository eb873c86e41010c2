// Script commands that write: pictures, dumps, messages, logs.
#include "simhost/session/commands.h"

#include <cstdint>
#include <ostream>

#include "simhost/host/files.h"
#include "simhost/host/renderer.h"
#include "simhost/session/dump.h"
#include "simhost/session/session.h"

namespace simhost::commands {

namespace {

using enum ArgKind;

// Draws the viewport that the view command made current. Inside the panel the same script line
// goes to renderPanel instead.
void render(CommandContext &s, const Command &c) {
  requireRenderer("render").writeViewportPng(s.host, s.view, s.outputPath(c.text(0)).string());
}

void dump(CommandContext &s, const Command &c) {
  s.requireBank(c);
  const std::string text = dumpBank(s.host, s.bank).dump(2) + "\n";
  // Without FILE the JSON goes to the session's output stream; the file gets the same text, final
  // newline included.
  if (!c.has(0)) {
    *s.out << text;
    return;
  }
  const std::filesystem::path path = s.outputPath(c.text(0));
  writeWholeFile(path, text);
}

void messages(CommandContext &s, const Command &) {
  for (const Message &m : s.host.messages) *s.out << messageLine(m) << "\n";
}

void commandLog(CommandContext &s, const Command &) {
  // The host keeps its command lines in Latin-1, so they are converted before being printed.
  for (const std::string &line : s.host.commands) *s.out << utf8(line) << "\n";
}

// The channel whose envelope the graph editor shows, by path.
std::string envelopeName(const Scene &scene, EnvelopeId envelope) {
  // Channel ids are numbers cast to a pointer type, counted from 1 because 0 would be the null id.
  // Ids that give no channel are skipped, and the first channel with this envelope supplies the
  // name.
  for (std::size_t i = 1; i <= scene.channelCount(); ++i) {
    ChannelId channel = reinterpret_cast<ChannelId>(i);
    if (scene.channel(channel) && scene.channelEnvelope(channel) == envelope)
      return utf8(scene.channelPath(channel));
  }
  // Reached when no channel has the envelope, so the line still identifies it by its number, as in
  // "envelope 7".
  return "envelope " + std::to_string(reinterpret_cast<std::uintptr_t>(envelope));
}

void graphEditor(CommandContext &s, const Command &) {
  for (EnvelopeId envelope : s.host.graphEditor)
    *s.out << envelopeName(s.host.scene(), envelope) << "\n";
}

}  // namespace

// The render entry names its fields because it fills both run and action, which lets it stand
// inside and outside the panel. The positional entries stop at run, so they are outside commands
// only.
std::vector<CommandEntry> outputCommands() {
  return {
      {.name = "render",
       .args = {Text},
       .usage = "FILE",
       .help = "render the current viewport to PNG; in the panel, the open panel",
       .run = render,
       .action = renderPanel},
      {"dump", {Text}, "[FILE]", "print the current bank as JSON, or write it to FILE", dump},
      {"messages", {}, "", "print every message the module showed", messages},
      {"commands", {}, "", "print every command line the module ran", commandLog},
      {"graph-editor", {}, "", "print the channels the graph editor was asked to show",
       graphEditor},
  };
}

}  // namespace simhost::commands
