/*
 * Turns script text into commands that are checked before any of them runs. parseScript cuts the
 * text into lines, the tokenizer splits a line into words, and parseLine finds the command table
 * entry for them and checks the arguments. That check uses the same Command accessors that give
 * handlers their values, so both accept the same words. The first error throws with its place, and
 * no partial script is returned.
 */
#include "simhost/session/script.h"

#include <cmath>
#include <climits>
#include <optional>

#include "simhost/session/commandtable.h"

namespace simhost {

namespace {

using enum ArgKind;

// A carriage return is a blank, so lines ending in CRLF parse like those ending in LF.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Column of byte offset i: characters before it plus one, UTF-8 aware.
int columnAt(std::string_view line, std::size_t i) {
  int column = 1;
  // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: after a two-byte
  // letter and a blank, offset 3 is column 3.
  for (std::size_t k = 0; k < i && k < line.size(); ++k)
    if ((static_cast<unsigned char>(line[k]) & 0xC0) != 0x80) ++column;
  return column;
}

ScriptPlace at(const ScriptPlace &line, int column) { return {line.file, line.line, column}; }

// Walks one line with the cursor i_. plain and quoted start on the first character of a word and
// leave the cursor just past it, where run goes on. The line is held as a view, so its text must
// outlive the tokenizer.
class Tokenizer {
 public:
  Tokenizer(std::string_view line, const ScriptPlace &place) : line_(line), place_(place) {}

  std::vector<Token> run() {
    std::vector<Token> tokens;
    // A # opens a comment only where a word could begin; a#b stays one word.
    while (skipBlanks() && line_[i_] != '#')
      tokens.push_back(line_[i_] == '"' ? quoted() : plain());
    return tokens;
  }

 private:
  // Moves past blanks; false at the end of the line.
  bool skipBlanks() {
    while (i_ < line_.size() && isBlank(line_[i_])) ++i_;
    return i_ < line_.size();
  }

  [[noreturn]] void fail(std::size_t offset, const std::string &message) const {
    throw ScriptError(at(place_, columnAt(line_, offset)), message);
  }

  Token plain() {
    Token token{"", columnAt(line_, i_), false};
    for (; i_ < line_.size() && !isBlank(line_[i_]); ++i_) {
      if (line_[i_] == '"') fail(i_, "a quote inside a word; put the whole word in quotes");
      token.text += line_[i_];
    }
    return token;
  }

  Token quoted() {
    // The opening offset is kept so that an unterminated quote is reported where it starts, not at
    // the end of the line.
    const std::size_t open = i_++;
    Token token{"", columnAt(line_, open), true};
    for (;; ++i_) {
      // A backslash at the very end has nothing to escape and counts as unterminated too. This
      // test also ensures that escaped has a character to read.
      if (i_ >= line_.size() || (line_[i_] == '\\' && i_ + 1 >= line_.size()))
        fail(open, "unterminated quote");
      const char c = line_[i_];
      if (c == '"') break;
      if (c == '\\')
        token.text += escaped();
      else
        token.text += c;
    }
    ++i_;  // the closing quote
    // A comment may touch the closing quote, as in "a"#note, but "a"b is an error.
    if (i_ < line_.size() && !isBlank(line_[i_]) && line_[i_] != '#')
      fail(i_, "a word right after a closing quote; leave a blank between words");
    return token;
  }

  char escaped() {
    // Moves onto the escaped character and stays there; the loop step in quoted moves past it.
    const std::size_t backslash = i_++;
    if (line_[i_] == '"' || line_[i_] == '\\') return line_[i_];
    std::size_t end = i_ + 1;  // the whole character, also one of several bytes
    while (end < line_.size() && (static_cast<unsigned char>(line_[end]) & 0xC0) == 0x80) ++end;
    fail(backslash, "unknown escape \\" + std::string(line_.substr(i_, end - i_)) +
                        "; only \\\" and \\\\ are known");
  }

  std::string_view line_;
  ScriptPlace place_;
  std::size_t i_ = 0;
};

// A family's word and the blank after it: "drag " of "drag knob".
bool inFamily(std::string_view name, std::string_view family) {
  // The size test comes first to keep the index in range. The blank keeps a name like "dragon" out
  // of the family "drag".
  return name.size() > family.size() && name.starts_with(family) && name[family.size()] == ' ';
}

// A word that starts two-word command names.
bool isFamily(const std::string &word) {
  for (const CommandEntry &entry : commandTable())
    if (inFamily(entry.name, word)) return true;
  return false;
}

// The members of a two-word family, for the error that names them.
std::string familyMembers(const std::string &family) {
  std::string members;
  for (const CommandEntry &entry : commandTable()) {
    if (inFamily(entry.name, family)) {
      if (!members.empty()) members += ", ";
      members += entry.name.substr(family.size() + 1);
    }
  }
  return members;
}

// Only the accessors' throw matters here, so their values are dropped. Text arguments take any
// word.
void checkArgument(const Command &command, std::size_t i, ArgKind kind) {
  if (kind == Number) command.number(i);
  if (kind == Integer) command.integer(i);
  if (kind == YesNo) command.yes(i);
}

void checkArguments(const Command &command, const CommandEntry &entry) {
  const std::size_t least = entry.args.size() - entry.optional();
  // With three arguments, one of them optional, two or three words pass. Too few is reported at
  // the command, since no word stands at that index; too many, at the first surplus word.
  if (command.count() < least)
    command.fail(command.count(), "missing arguments; usage: " + entry.form());
  if (command.count() > entry.args.size())
    command.fail(entry.args.size(), "too many arguments; usage: " + entry.form());
  for (std::size_t i = 0; i < command.count(); ++i) checkArgument(command, i, entry.args[i]);
}

// The command of one line's words, or none for a blank line.
std::optional<Command> parseLine(std::vector<Token> words, const ScriptPlace &line) {
  if (words.empty()) return std::nullopt;
  Command command;
  command.place = at(line, words[0].column);
  command.name = words[0].text;
  std::size_t used = 1;
  // A quoted first word names neither a family nor a command, so it ends in the unknown command
  // error below.
  if (isFamily(command.name) && !words[0].quoted) {
    if (words.size() < 2)
      throw ScriptError(command.place,
                        command.name + " needs one of: " + familyMembers(command.name));
    command.name += " " + words[1].text;
    used = 2;
  }
  const CommandEntry *entry = words[0].quoted ? nullptr : findCommand(command.name);
  // The family word was right here, so the error points at the second word.
  if (!entry && used == 2)
    throw ScriptError(at(line, words[1].column),
                      "unknown " + words[0].text + " " + quoteText(words[1].text) +
                          "; expected one of: " + familyMembers(words[0].text));
  if (!entry) throw ScriptError(command.place, "unknown command " + quoteText(command.name));
  // The entry is borrowed from the table and must stay in place as long as the command is used.
  command.entry = entry;
  command.args.assign(words.begin() + static_cast<std::ptrdiff_t>(used), words.end());
  checkArguments(command, *entry);
  return command;
}

}  // namespace

ScriptError::ScriptError(const ScriptPlace &place, const std::string &message)
    : std::runtime_error(place.file + ":" + std::to_string(place.line) + ":" +
                         std::to_string(place.column) + ": " + message),
      place_(place) {}

std::vector<Token> tokenize(std::string_view line, const ScriptPlace &place) {
  return Tokenizer(line, place).run();
}

ScriptPlace Command::placeOf(std::size_t arg) const {
  return arg < args.size() ? at(place, args[arg].column) : place;
}

void Command::fail(std::size_t arg, const std::string &message) const {
  throw ScriptError(placeOf(arg), message);
}

double Command::number(std::size_t arg) const {
  const std::optional<double> value = parseNumber(text(arg));
  if (!value) fail(arg, "expected a number, found " + quoteText(text(arg)));
  return *value;
}

int Command::integer(std::size_t arg) const {
  const std::optional<int> value = parseInteger(text(arg));
  if (value) return *value;
  // Reached only on failure, to choose the message: 3000000000 is whole but does not fit an int,
  // while 2.5 is not whole.
  const std::optional<double> number = parseNumber(text(arg));
  if (number && *number == std::trunc(*number))
    fail(arg, quoteText(text(arg)) + " is out of range; expected a whole number from " +
                  std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX));
  fail(arg, "expected a whole number, found " + quoteText(text(arg)));
}

bool Command::yes(std::size_t arg) const {
  const std::string &word = text(arg);
  if (word != "yes" && word != "no") fail(arg, "expected yes or no, found " + quoteText(word));
  return word == "yes";
}

Script parseScript(std::string_view text, const std::string &file) {
  Script script{file, {}};
  ScriptPlace line{file, 0, 1};
  std::size_t start = 0;
  // With <=, text ending in a newline gives one more, empty line, which parseLine drops. The next
  // start is then size + 1 and ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++line.line;
    const std::string_view words = text.substr(start, end - start);
    // Checked before the words are split, so a NUL is refused even inside a comment or quotes.
    if (const std::size_t nul = words.find('\0'); nul != std::string_view::npos)
      throw ScriptError(at(line, columnAt(words, nul)), "a NUL byte; a script is text");
    if (auto command = parseLine(tokenize(words, line), line))
      script.commands.push_back(std::move(*command));
    start = end + 1;
  }
  return script;
}

}  // namespace simhost
