// The script commands, one entry each: the name, the arguments and how they
// are written, a line of help, and what the command does. The parser checks
// lines against this table and the session runs them from it; each command
// group's file (commands_*.cpp) contributes its entries.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "simhost/host/panels.h"
#include "simhost/session/script.h"

namespace simhost {

struct CommandContext;

// Carries a command out at once.
using RunHandler = void (*)(CommandContext &, const Command &);
// The user action a command stands for in the configuration panel, played
// with the others at panel close.
using ActionHandler = PanelAction (*)(CommandContext &, const Command &);

struct CommandEntry {
  std::string_view name;      // one word, or a family's word and a member: "drag knob"
  std::vector<ArgKind> args;  // the kinds of its arguments, in order
  std::string_view usage;     // the arguments as the user writes them; "[N]": may be left out
  std::string_view help;      // what it does, in a line
  // What each place makes of the command; none: it may not stand there.
  RunHandler run = nullptr;          // a line of the script, outside the panel
  ActionHandler action = nullptr;    // between panel open and panel close
  RunHandler closePanel = nullptr;   // ends the panel (panel close)

  // How many arguments may be left out at the end: the bracketed words of usage.
  std::size_t optional() const;
  // "expect value S V [TOL]".
  std::string form() const;
};

// Every command, in the order the README lists them.
const std::vector<CommandEntry> &commandTable();
// The command of that name ("drag knob"); null when there is none.
const CommandEntry *findCommand(std::string_view name);
// Every command's form and help, a line each, for `simhost run --help`.
std::string commandHelp();

}  // namespace simhost
