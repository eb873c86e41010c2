// What a script command acts on, and all it sees of the session: the host
// and its mouse, the bank and viewport lines act on, the files the session
// reads and writes, where output and failed checks go, and the panel
// between panel open and panel close. The session owns one and hands it to
// every command's handler (commandtable.h).
#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "simhost/host/host.h"
#include "simhost/host/mouse.h"
#include "simhost/session/script.h"

namespace simhost {

struct CommandContext {
  CommandContext(Host &host, Mouse &mouse) : host(host), mouse(mouse) {}

  Host &host;
  Mouse &mouse;
  int bank = -1;  // the bank scripts act on; -1 when there is none
  int view = 0;   // the viewport of gestures and of render

  // Relative paths of files written go under outDir (made when the first
  // file is written); relative paths read are looked up there first, then
  // in scriptDir.
  std::filesystem::path outDir = ".";
  std::filesystem::path scriptDir = ".";
  std::vector<std::filesystem::path> written;  // files written so far, in order

  std::ostream *out = nullptr;  // dumps and logs
  std::ostream *err = nullptr;  // failed checks, and what the host could not carry out
  int failures = 0;             // the running script's failed checks

  // Between panel open and panel close: where the panel was opened and the
  // place of the action being played, so that a fault names its line.
  bool panelOpen = false;
  ScriptPlace panelPlace, actionPlace;

  // Draws every viewport as the host does after a change, the current view last.
  void redraw();
  // Reads a scene file, makes its first bank current and redraws.
  void loadScene(const std::filesystem::path &path);
  // Where a file the script names is written ("-": standard output) or read.
  std::filesystem::path outputPath(const std::string &file);
  std::filesystem::path inputPath(const std::string &file) const;
  // The bank an argument names; an error at the argument when there is none.
  int bankIndex(const Command &command, std::size_t arg) const;
  // An error at the command when there is no current bank.
  void requireBank(const Command &command) const;
  // Counts and reports a check that failed, with its line.
  void expectation(const Command &command, bool met, const std::string &failure);
};

}  // namespace simhost
