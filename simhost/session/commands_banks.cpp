// Script commands that make, pick, copy and delete banks.
#include "simhost/session/commands.h"

namespace simhost::commands {

namespace {

using enum ArgKind;

void bankCommand(CommandContext &s, const Command &c) {
  // With an argument this only switches banks; creation happens only when N is left out.
  if (c.has(0)) {
    s.bank = s.bankIndex(c, 0);
    return;
  }
  const int made = s.host.createInstance();
  // A negative index means failure. s.bank is assigned after this check, so it keeps its old value
  // when no bank was made.
  if (made < 0) c.fail(0, "no bank could be made: " + s.host.lastError);
  s.bank = made;
}

void copyBank(CommandContext &s, const Command &c) {
  const int copy = s.host.copyInstance(s.bankIndex(c, 0));
  if (copy < 0) c.fail(0, "the bank could not be copied: " + s.host.lastError);
  s.bank = copy;
}

void deleteBank(CommandContext &s, const Command &c) {
  const int gone = s.bankIndex(c, 0);
  s.host.destroyInstance(gone);
  // Keeps the current index on a bank after the later ones move down. Deleting 1 while 3 is
  // current gives 2, the same bank as before. Deleting the current bank selects the one that takes
  // its index, or the one before it if it was last; deleting the only bank leaves -1.
  if (s.bank > gone || s.bank >= static_cast<int>(s.host.instanceCount())) --s.bank;
}

}  // namespace

std::vector<CommandEntry> bankCommands() {
  return {
      {"bank", {Integer}, "[N]", "add a bank and make it current; with N, make bank N current",
       bankCommand},
      {"copy-bank", {Integer}, "N", "copy bank N into a new, current bank", copyBank},
      {"delete-bank", {Integer}, "N", "delete bank N", deleteBank},
  };
}

}  // namespace simhost::commands
