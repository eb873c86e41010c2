// The session script: one user action a line, in words separated by blanks.
//
//   # a comment runs to the end of the line
//   key Head/Position.X 0.5 1.25
//   label "Jaw open"          # double quotes hold blanks; \" and \\ inside
//
// Parsing checks every line before anything runs: the command must be
// known, its arguments complete and numbers where numbers are due. An error
// names the script, the line and the column: "demo.script:4:12: ...".
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "simhost/host/usertext.h"  // parseNumber, parseInteger: numbers as scripts read them

namespace simhost {

struct CommandEntry;  // a command's entry in the command table (commandtable.h)

// Where a word stands in a script; line and column count from 1.
struct ScriptPlace {
  std::string file;
  int line = 0;
  int column = 0;
};

// An error in a script, or in what one of its lines asks for.
class ScriptError : public std::runtime_error {
 public:
  ScriptError(const ScriptPlace &place, const std::string &message);
  const ScriptPlace &place() const { return place_; }

 private:
  ScriptPlace place_;
};

struct Token {
  std::string text;  // quotes removed, escapes resolved
  int column = 0;    // of the first character, the opening quote for quoted words
  bool quoted = false;
};

// The words of one line. Throws ScriptError for an unterminated quote, an
// unknown escape or a quote glued to another word.
std::vector<Token> tokenize(std::string_view line, const ScriptPlace &place);

enum class ArgKind { Number, Integer, Text, YesNo };

// One parsed line: the command's name ("drag knob", "expect value", ...)
// and its arguments, checked against the command's argument list.
struct Command {
  std::string name;
  ScriptPlace place;  // of the command's first word
  std::vector<Token> args;
  const CommandEntry *entry = nullptr;  // what the command is and does; never null once parsed

  ScriptPlace placeOf(std::size_t arg) const;
  std::size_t count() const { return args.size(); }
  bool has(std::size_t arg) const { return arg < args.size(); }
  const std::string &text(std::size_t arg) const { return args.at(arg).text; }
  double number(std::size_t arg) const;
  int integer(std::size_t arg) const;
  bool yes(std::size_t arg) const;  // "yes" or "no"
  // An error at an argument's place (the command's when arg is past the end).
  [[noreturn]] void fail(std::size_t arg, const std::string &message) const;
};

struct Script {
  std::string file;
  std::vector<Command> commands;
};

// Parses a whole script against the command table (commandtable.h); throws
// ScriptError at the first bad line, at a NUL byte too (a script is text).
Script parseScript(std::string_view text, const std::string &file);

}  // namespace simhost
