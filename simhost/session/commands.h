// What the command groups share: each group's entries of the command table
// (commands_scene.cpp, commands_banks.cpp, commands_panel.cpp,
// commands_overlay.cpp, commands_output.cpp, commands_checks.cpp, assembled
// in commands.cpp), and the arguments their handlers read.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "simhost/host/latin1.h"
#include "simhost/session/commandtable.h"
#include "simhost/session/context.h"

namespace simhost::commands {

// ---- Each group's entries, in the order the README lists them
std::vector<CommandEntry> sceneCommands();
std::vector<CommandEntry> bankCommands();
std::vector<CommandEntry> panelCommands();
std::vector<CommandEntry> overlayCommands();
std::vector<CommandEntry> outputCommands();
std::vector<CommandEntry> checkCommands();

// render in the panel (commands_panel.cpp): the output group's render
// command is a panel action too.
PanelAction renderPanel(CommandContext &s, const Command &c);

// ---- Arguments (commands.cpp)
inline std::string utf8(const std::string &latin1) {
  return latin1ToUtf8(std::string_view(latin1));
}

inline std::string formatNumber(double value) {
  std::ostringstream text;
  text.precision(10);
  text << value;
  return text.str();
}

// A text argument in the host's Latin-1.
std::string latin1(const Command &c, std::size_t arg);
ChannelId channel(CommandContext &s, const Command &c, std::size_t arg);
ItemId item(CommandContext &s, const Command &c, std::size_t arg);
Envelope &envelope(CommandContext &s, const Command &c, std::size_t arg);
// The current bank as the inspection seam shows it (keys as in the dump).
nlohmann::ordered_json bank(CommandContext &s, const Command &c);
int colorComponent(const Command &c, std::size_t arg);

}  // namespace simhost::commands
