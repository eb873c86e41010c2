// The command table: every entry whole, the parser and the session driven
// from it, the README's command tables and the help listing every command
// as the table has it.
#include "simhost/session/commandtable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "simhost/session/session.h"

namespace simhost {
namespace {

std::vector<std::string> wordsOf(std::string_view text) {
  std::vector<std::string> words;
  std::istringstream in{std::string(text)};
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// An argument of that kind as a script writes it.
std::string sample(ArgKind kind) {
  switch (kind) {
    case ArgKind::Number: return "1.5";
    case ArgKind::Integer: return "2";
    case ArgKind::YesNo: return "yes";
    case ArgKind::Text: break;
  }
  return "x";
}

TEST(CommandTable, EveryCommandHasItsHelpUsageAndHandler) {
  std::set<std::string_view> names;
  for (const CommandEntry &entry : commandTable()) {
    SCOPED_TRACE(entry.name);
    EXPECT_TRUE(names.insert(entry.name).second) << "twice in the table";
    EXPECT_FALSE(entry.help.empty());
    EXPECT_TRUE(entry.run || entry.action || entry.closePanel) << "no handler";
    if (entry.closePanel) {
      EXPECT_FALSE(entry.run || entry.action) << "it ends the panel only";
    }
    // The usage names each argument once; those that may be left out come last.
    const std::vector<std::string> usage = wordsOf(entry.usage);
    ASSERT_EQ(usage.size(), entry.args.size()) << entry.usage;
    for (std::size_t i = 0; i < usage.size(); ++i)
      EXPECT_EQ(usage[i].starts_with("["), i >= usage.size() - entry.optional()) << usage[i];
    // A family's word is never a command of its own.
    const std::vector<std::string> name = wordsOf(entry.name);
    ASSERT_LE(name.size(), 2u);
    EXPECT_EQ(findCommand(name[0]) == nullptr, name.size() == 2);
  }
}

TEST(CommandTable, TheParserReadsEveryCommandAsTheTableHasIt) {
  for (const CommandEntry &entry : commandTable()) {
    SCOPED_TRACE(entry.name);
    std::string line(entry.name);
    for (ArgKind kind : entry.args) line += " " + sample(kind);
    const Script script = parseScript(line, "s.script");
    ASSERT_EQ(script.commands.size(), 1u);
    EXPECT_EQ(script.commands[0].entry, &entry);
    EXPECT_EQ(script.commands[0].name, entry.name);
    EXPECT_EQ(script.commands[0].count(), entry.args.size());
  }
}

// The first cell of a table row, its escaped bars ("\|") made bars again.
std::string firstCell(const std::string &row) {
  std::string cell;
  for (std::size_t i = 1; i < row.size() && row[i] != '|'; ++i) {
    if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') ++i;
    cell += row[i];
  }
  return cell;
}

std::vector<std::string> codeSpans(const std::string &text) {
  std::vector<std::string> spans;
  for (std::size_t open = text.find('`'); open != std::string::npos;) {
    const std::size_t close = text.find('`', open + 1);
    if (close == std::string::npos) break;
    spans.push_back(text.substr(open + 1, close - open - 1));
    open = text.find('`', close + 1);
  }
  return spans;
}

// What the tables of the README's section on session scripts list, by the
// first cell of their header ("Command", "Action", "Check"): the commands
// in the first cell of each row, as written.
std::map<std::string, std::set<std::string>> readmeCommandTables() {
  std::ifstream readme(std::filesystem::path(ZORVO_SOURCE_DIR) / "README.md");
  EXPECT_TRUE(readme) << "cannot read the README";
  std::map<std::string, std::set<std::string>> tables;
  bool inSection = false;
  std::string header;
  for (std::string line; std::getline(readme, line);) {
    if (line.starts_with("## ")) inSection = line == "## Session scripts";
    if (!inSection || !line.starts_with("|")) {
      header.clear();
      continue;
    }
    const std::string cell = firstCell(line);
    if (header.empty())
      header = wordsOf(cell).at(0);
    else if (!cell.starts_with("---"))
      for (const std::string &span : codeSpans(cell)) tables[header].insert(span);
  }
  return tables;
}

TEST(CommandTable, TheReadmeListsEveryCommandAsTheTableHasIt) {
  std::set<std::string> forms, actions;
  for (const CommandEntry &entry : commandTable()) {
    forms.insert(entry.form());
    if (entry.action) actions.insert(entry.form());
  }
  const auto tables = readmeCommandTables();
  std::set<std::string> listed;
  for (const auto &[header, commands] : tables) listed.insert(commands.begin(), commands.end());
  for (const std::string &form : forms) EXPECT_TRUE(listed.contains(form)) << "missing: " << form;
  for (const std::string &form : listed) EXPECT_TRUE(forms.contains(form)) << "no such: " << form;
  ASSERT_TRUE(tables.contains("Action"));
  EXPECT_EQ(tables.at("Action"), actions) << "the table of panel actions";
}

TEST(CommandTable, HelpGivesEveryCommandALine) {
  std::istringstream help(commandHelp());
  std::vector<std::string> lines;
  for (std::string line; std::getline(help, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), commandTable().size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const CommandEntry &entry = commandTable()[i];
    EXPECT_TRUE(lines[i].starts_with("  " + entry.form() + "  ")) << lines[i];
    EXPECT_TRUE(lines[i].ends_with(entry.help)) << lines[i];
  }
}

// Where a line may stand: panel actions only between panel open and panel
// close, everything else only outside.
TEST(CommandTable, TheSessionRunsEachCommandWhereItMayStand) {
  struct Case {
    const char *script;
    const char *error;
  } cases[] = {
      {"bank\npick Head/Position.X", "s.script:2:1: pick is a panel action; open the panel first"},
      {"panel close", "s.script:1:1: panel close is a panel action; open the panel first"},
      {"bank\npanel open\ntime 1\npanel close",
       "s.script:3:1: only panel actions may stand between panel open and panel close"},
      {"bank\npanel open\npanel open",
       "s.script:3:1: only panel actions may stand between panel open and panel close"},
      {"bank\npanel open\npick Head/Position.X", "s.script:2:1: panel open without panel close"},
      {"bank\npanel open\npick Head/Position.X\npanel close\nexpect count 1", nullptr},
      {"viewports 1280x", "s.script:1:11: expected WIDTHxHEIGHT such as 1280x720"},
      {"viewports 800x600 9000x10", "s.script:1:19: too big, at most 8192 on a side"},
      {"viewports 1x1 1x1 1x1 1x1",
       "s.script:1:23: too many arguments; usage: viewports WxH [WxH] [WxH]"},
      {"viewports 1280x720 640x360", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.script);
    Session session(ZORVO_MODULE_PATH);
    session.loadScene(std::filesystem::path(ZORVO_SOURCE_DIR) / "examples/character.json");
    std::ostringstream out, err;
    try {
      EXPECT_EQ(session.run(parseScript(c.script, "s.script"), out, err), 0) << err.str();
      EXPECT_EQ(c.error, nullptr) << "no error";
    } catch (const ScriptError &error) {
      ASSERT_NE(c.error, nullptr) << error.what();
      EXPECT_STREQ(error.what(), c.error);
    }
  }
}

}  // namespace
}  // namespace simhost
