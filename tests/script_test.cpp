// The session script's words and lines: quotes, escapes, comments, the
// command table's argument checks, and errors that name line and column.
#include "simhost/session/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace simhost {
namespace {

const ScriptPlace LINE{"test.script", 7, 1};

std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> texts;
  // Only the text is kept, so a quoted and an unquoted word look alike here; the quoted flag is
  // checked in the column test.
  for (const Token &token : tokenize(line, LINE)) texts.push_back(token.text);
  return texts;
}

struct ErrorCase {
  // A view, not a C string, so that a case can carry a NUL byte inside its text.
  std::string_view text;
  const char *error;  // how the error text begins
};

// Runs read on every case's text and checks the beginning of its error.
template <typename Read>
void expectErrors(const std::vector<ErrorCase> &cases, Read read) {
  for (const ErrorCase &c : cases) {
    SCOPED_TRACE(c.text);
    try {
      read(c.text);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const ScriptError &error) {
      // rfind from position 0 can match only at the start, so a case may stop early, as "expect
      // needs one of:" does.
      EXPECT_EQ(std::string(error.what()).rfind(c.error, 0), 0u) << error.what();
    }
  }
}

std::string parseError(std::string_view text) {
  try {
    parseScript(text, "s.script");
  } catch (const ScriptError &error) {
    return error.what();
  }
  // An accepted script yields this text, which makes a search for an error message fail.
  return "no error";
}

// An empty quoted text still counts as a word, and a trailing carriage return is dropped like a
// blank. A comment may touch a closing quote, though a word may not.
TEST(ScriptTokenizer, SplitsWordsAndUnquotesTexts) {
  struct Case {
    const char *line;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"key Head/Position.X 0.5 1.25", {"key", "Head/Position.X", "0.5", "1.25"}},
      {"  label \"Jaw open\"  ", {"label", "Jaw open"}},
      {"label \"\"", {"label", ""}},
      {R"(label "say \"hi\"")", {"label", "say \"hi\""}},
      {R"(label "back\\slash")", {"label", "back\\slash"}},
      {R"(name a\b)", {"name", "a\\b"}},  // a backslash outside quotes is a character
      {"time 1 # the rest is a comment", {"time", "1"}},
      {"# a whole comment line", {}},
      {"label \"# not a comment\"", {"label", "# not a comment"}},
      {"name C#", {"name", "C#"}},  // a comment starts only at a word's start
      {"label \"x\"# comment", {"label", "x"}},
      {"time 1\r", {"time", "1"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(words(c.line), c.words);
  }
}

TEST(ScriptTokenizer, ColumnsCountCharactersFromOne) {
  const std::vector<Token> tokens = tokenize("  pick \"Tête/Smile\" x", LINE);
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0].column, 3);
  EXPECT_EQ(tokens[1].column, 8);
  EXPECT_TRUE(tokens[1].quoted);
  // The quoted word spans columns 8 to 19 and a blank takes 20; counting bytes would give 22.
  EXPECT_EQ(tokens[2].column, 21);  // "ê" is one character of two bytes
}

// Columns point at the fault itself: in label "a\nb" the quote is 7, a is 8 and the backslash 9.
// The semicolon expected after \é shows that both bytes of the character are quoted.
TEST(ScriptTokenizer, ErrorsNameFileLineAndColumn) {
  expectErrors(
      {
          {"label \"open", "test.script:7:7: unterminated quote"},
          {"label \"open\\", "test.script:7:7: unterminated quote"},
          {"label \"a\\nb\"", "test.script:7:9: unknown escape \\n"},
          {"label \"a\\éb\"", "test.script:7:9: unknown escape \\é;"},
          {"label ab\"c\"", "test.script:7:9: a quote inside a word"},
          {"label \"ab\"c", "test.script:7:11: a word right after a closing quote"},
      },
      [](std::string_view line) { tokenize(line, LINE); });
}

TEST(ScriptParser, ReadsCommandsWithTheirPlaces) {
  const Script script = parseScript(
      "# build\nbank\n\n  drag knob 2 -15.5\nexpect bound 0 yes # checked\nlabel \"a b\"",
      "s.script");
  ASSERT_EQ(script.commands.size(), 4u);
  const Command &drag = script.commands[1];
  EXPECT_EQ(drag.name, "drag knob");
  EXPECT_EQ(drag.place.line, 4);
  EXPECT_EQ(drag.place.column, 3);
  EXPECT_EQ(drag.integer(0), 2);
  EXPECT_EQ(drag.number(1), -15.5);
  // Arguments are numbered after the two-word name: 2 is argument 0 at column 13, -15.5 is
  // argument 1 at column 15.
  EXPECT_EQ(drag.placeOf(1).column, 15);
  EXPECT_TRUE(script.commands[2].yes(1));
  EXPECT_EQ(script.commands[3].text(0), "a b");
  EXPECT_FALSE(script.commands[0].has(0));  // "bank" without its optional N
}

// Missing arguments are reported at the command's own column, a surplus or malformed one at that
// word. The NUL case passes its length, 12, because a view made from the bare literal would end at
// the NUL and read as a valid "time 1".
TEST(ScriptParser, RejectsBadLinesAtTheFaultsColumn) {
  expectErrors(
      {
          {"time 0\njump 3", "s.script:2:1: unknown command \"jump\""},
          {"drag sideways 3",
           "s.script:1:6: unknown drag \"sideways\"; expected one of: knob, resize, move, title"},
          {"expect", "s.script:1:1: expect needs one of:"},
          {"time", "s.script:1:1: missing arguments; usage: time SECONDS"},
          {"drag knob 1", "s.script:1:1: missing arguments; usage: drag knob S DX"},
          {"add 3", "s.script:1:5: too many arguments; usage: add"},
          {"time soon", "s.script:1:6: expected a number, found \"soon\""},
          {"time nan", "s.script:1:6: expected a number"},
          {"select 1.5", "s.script:1:8: expected a whole number, found \"1.5\""},
          {"time 0x10", "s.script:1:6: expected a number, found \"0x10\""},
          {"time 1e400", "s.script:1:6: expected a number, found \"1e400\""},
          {"time inf", "s.script:1:6: expected a number, found \"inf\""},
          {"frame 1.5", "s.script:1:7: expected a whole number, found \"1.5\""},
          {"frame 99999999999",
           "s.script:1:7: \"99999999999\" is out of range; expected a whole number from "
           "-2147483648 to 2147483647"},
          {std::string_view("time 1\0 junk", 12), "s.script:1:7: a NUL byte; a script is text"},
          {"expect bound 0 maybe", "s.script:1:16: expected yes or no, found \"maybe\""},
          {"\"time\" 1",
           "s.script:1:1: unknown command \"time\""},  // a quoted word is never a command
          {"bank\n  label \"x", "s.script:2:9: unterminated quote"},
      },
      [](std::string_view text) { parseScript(text, "s.script"); });
}

TEST(ScriptParser, OptionalArgumentsMayBeLeftOutAtTheEnd) {
  EXPECT_NO_THROW(parseScript("expect value 0 1\nexpect value 0 1 0.01\ndump\ndump x.json", "s"));
  // Two arguments are required and 0.01 fills the optional third, so 9 is one too many.
  EXPECT_NE(parseError("expect value 0 1 0.01 9").find("too many arguments"), std::string::npos);
}

}  // namespace
}  // namespace simhost
