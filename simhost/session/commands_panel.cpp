// The configuration panel: opening it, and the user actions played inside it.
#include "simhost/session/commands.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>

#include "simhost/host/handles.h"
#include "simhost/session/panelnames.h"

namespace simhost::commands {

namespace {

using enum ArgKind;

using namespace panelnames;

// Does not open the panel yet. It drops actions left in the queue, marks that panel actions may
// follow and remembers where the block began; the module's panel opens in panelClose, once the
// actions are known.
void panelOpen(CommandContext &s, const Command &c) {
  s.requireBank(c);
  s.host.panels().clearActions();
  s.panelOpen = true;
  s.panelPlace = c.place;
}

// Plays the queued actions inside the module's blocking open; a fault
// names the line of the action that caused it.
void panelClose(CommandContext &s, const Command &c) {
  PanelService &panels = s.host.panels();
  // Faults pile up over the session, so only those added from here on belong to this panel. With 2
  // already there, the first new one is faults[2].
  const std::size_t faultsBefore = panels.faults.size();
  // Starts at the closing line, so a fault that comes before an action has set its own place still
  // has a line to name.
  s.actionPlace = c.place;
  // Cleared before the open, so the block counts as ended even if an error is raised below.
  s.panelOpen = false;
  // Blocks until the panel is done; the result is null on success, otherwise the error text.
  const char *error = s.host.openOptions(s.bank);
  // Done before either error can leave the function, so that actions which were not played don't
  // turn up in the next panel.
  panels.clearActions();
  // A fault goes before an open error, since it can name the action's own line. Only the first new
  // one is reported.
  if (panels.faults.size() > faultsBefore)
    throw ScriptError(s.actionPlace, panels.faults[faultsBefore]);
  if (error) c.fail(0, std::string("the panel could not be opened: ") + error);
}

// The path is turned into a channel handle when the action is made, not when the panel plays it.
PanelAction pick(CommandContext &s, const Command &c) {
  return user::Pick{CHANNEL_TREE, channel(s, c, 0)};
}

PanelAction add(CommandContext &, const Command &) { return user::Press{ADD}; }

PanelAction select(CommandContext &, const Command &c) {
  return user::Choose{SELECTED_LIST, c.integer(0)};
}

PanelAction up(CommandContext &, const Command &) { return user::Press{UP}; }

PanelAction down(CommandContext &, const Command &) { return user::Press{DOWN}; }

PanelAction remove(CommandContext &, const Command &) {
  return user::Press{REMOVE};
}

PanelAction rangeMin(CommandContext &, const Command &c) {
  return user::Enter{RANGE_MIN, c.number(0)};
}

PanelAction rangeMax(CommandContext &, const Command &c) {
  return user::Enter{RANGE_MAX, c.number(0)};
}

// Typed text goes to the control in the host's Latin-1, so it is converted here; the bank's name
// below is handled the same way.
PanelAction label(CommandContext &, const Command &c) {
  return user::Type{LABEL, latin1(c, 0)};
}

PanelAction name(CommandContext &, const Command &c) {
  return user::Type{TITLE, latin1(c, 0)};
}

PanelAction preset(CommandContext &, const Command &c) {
  const int preset = c.integer(0);
  // The limit comes from PRESETS but the message spells out the numbers, so the two have to change
  // together.
  if (preset < 0 || preset >= PRESETS) c.fail(0, "expected a preset from 0 to 14");
  return user::Choose{PRESET, preset};
}

// Shared by the slider and the title colour, which differ only in the control; arguments 0, 1 and
// 2 are red, green and blue.
PanelAction colorOf(const char *control, const Command &c) {
  return user::Color{control, colorComponent(c, 0), colorComponent(c, 1),
                            colorComponent(c, 2)};
}

PanelAction color(CommandContext &, const Command &c) { return colorOf(SLIDER_COLOR, c); }

PanelAction titleColor(CommandContext &, const Command &c) { return colorOf(TITLE_COLOR, c); }

}  // namespace

// The output group calls this from another source file, so it must stay outside the unnamed
// namespace, which closes above and opens again below. The path is settled through outputPath when
// the action is made.
PanelAction renderPanel(CommandContext &s, const Command &c) {
  return user::Render{s.outputPath(c.text(0)).string()};
}

namespace {

std::string lower(std::string text) {
  // tolower is undefined for negative values, which a plain char can hold for bytes above 127,
  // hence the unsigned char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return text;
}

// The animator options: one of the pop-down's items, by its name in any case.
PanelAction optionOf(const char *control, std::initializer_list<const char *> items,
                     const Command &c) {
  // Both sides are lowered for the comparison, but the action carries the item as the pop-down
  // spells it: "PREVIEW" matches "Preview" and chooses "Preview".
  const std::string word = lower(c.text(0));
  std::string names;
  for (const char *item : items) {
    if (word == lower(item)) return user::ChooseNamed{control, item};
    // Collects the names passed so far for the error message, used only when no item matches.
    // Three items read "on, off, preview", two read "off or on".
    names += (names.empty() ? "" : items.size() > 2 ? ", " : " or ") + lower(item);
  }
  // There is no return after this, so the function relies on c.fail not coming back.
  c.fail(0, "expected " + names);
}

PanelAction optionOf(const char *control, const char *first, const char *second, const Command &c) {
  return optionOf(control, {first, second}, c);
}

// The strings have to be the pop-down's own item names, as the matching one is handed to the panel
// unchanged. The same holds for the options below.
PanelAction autoKey(CommandContext &, const Command &c) {
  return optionOf(AUTO_KEY, {"On", "Off", "Preview"}, c);
}

PanelAction multiSelect(CommandContext &, const Command &c) {
  return optionOf(MULTI_SELECT, "Off", "On", c);
}

PanelAction symmetry(CommandContext &, const Command &c) {
  return optionOf(SYMMETRY, "Off", "On", c);
}

// This control names its items All and Changed, so on and off are refused here.
PanelAction keyOnly(CommandContext &, const Command &c) {
  return optionOf(KEY_ONLY, "All", "Changed", c);
}

PanelAction rangeOption(CommandContext &, const Command &c) {
  return optionOf(RANGE, "Clamped", "Unclamped", c);
}

PanelAction keyMarks(CommandContext &, const Command &c) {
  return optionOf(KEY_MARKS, "Off", "On", c);
}

PanelAction poseKey(CommandContext &, const Command &c) {
  return optionOf(POSE_KEY, "Off", "On", c);
}

PanelAction poseTools(CommandContext &, const Command &c) {
  return optionOf(POSE_TOOLS, "Off", "On", c);
}

PanelAction value(CommandContext &, const Command &c) { return user::Enter{VALUE, c.number(0)}; }

// "Rows": all, fit or one of the counts the pop-down offers.
PanelAction rows(CommandContext &, const Command &c) {
  std::string word = c.text(0);
  std::transform(word.begin(), word.end(), word.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  // The two words are settled first because they are not in the list of counts.
  if (word == "all") return user::ChooseNamed{ROWS, "All"};
  if (word == "fit") return user::ChooseNamed{ROWS, "Fit"};
  // Starts at 2 since settings 0 and 1 stand for the two words above, not for counts. The
  // comparison is by text, so "12" matches but "012" does not.
  for (int setting = 2; setting < ROWS_SETTINGS; ++setting)
    if (word == std::to_string(ROW_COUNTS[setting])) return user::ChooseNamed{ROWS, word};
  // The counts are spelled out here, so a change to ROW_COUNTS needs a change to this message and
  // to the usage text.
  c.fail(0, "expected all, fit, 8, 12, 16, 24 or 32");
}

PanelAction applyRange(CommandContext &, const Command &) { return user::Press{APPLY_RANGE}; }

PanelAction shortLabels(CommandContext &, const Command &) { return user::Press{SHORT_LABELS}; }

// A panel action only: the line may stand nowhere else.
CommandEntry action(std::string_view name, std::vector<ArgKind> args, std::string_view usage,
                   std::string_view help, ActionHandler handler) {
  // The null fills the place of the ordinary handler and the action handler comes after it; that
  // is what ties the entry to an open panel block.
  return {name, std::move(args), usage, help, nullptr, handler};
}

}  // namespace

// Three kinds of entry meet here: "panel open" has an ordinary handler, "panel close" sets only
// closePanel, and the rest go through action(), whose handlers return an action to be queued
// instead of acting on the panel themselves.
std::vector<CommandEntry> panelCommands() {
  return {
      {"panel open", {}, "", "open the current bank's panel; panel actions follow", panelOpen},
      {.name = "panel close",
       .args = {},
       .usage = "",
       .help = "play the panel actions and close the panel",
       .closePanel = panelClose},
      action("pick", {Text}, "PATH", "pick a channel in the \"All Channels\" tree", pick),
      action("add", {}, "", "press \"Add Channel\"", add),
      action("select", {Integer}, "ROW", "pick a row of \"Selected Channels\"", select),
      action("up", {}, "", "press \"Move Up\"", up),
      action("down", {}, "", "press \"Move Down\"", down),
      action("remove", {}, "", "press \"Remove Channel\"", remove),
      action("range-min", {Number}, "V", "type into \"Range Min\"", rangeMin),
      action("range-max", {Number}, "V", "type into \"Range Max\"", rangeMax),
      action("label", {Text}, "TEXT", "type the slider's \"Label\"", label),
      action("preset", {Integer}, "N", "choose \"Color Preset\" N", preset),
      action("color", {Integer, Integer, Integer}, "R G B", "set the slider colour", color),
      action("name", {Text}, "TEXT", "type the bank's \"Panel Name\"", name),
      action("title-color", {Integer, Integer, Integer}, "R G B", "set the title colour",
             titleColor),
      action("auto-key", {Text}, "on|off|preview", "choose an item of \"Auto Key\"", autoKey),
      action("range", {Text}, "clamped|unclamped", "choose an item of \"Range\"", rangeOption),
      action("key-marks", {Text}, "on|off", "choose an item of \"Key Marks\"", keyMarks),
      action("pose-key", {Text}, "on|off", "choose an item of \"Pose Key\"", poseKey),
      action("pose-tools", {Text}, "on|off", "choose an item of \"Pose Tools\"", poseTools),
      action("multi-select", {Text}, "on|off", "choose an item of \"Multi-Select\"", multiSelect),
      action("symmetry", {Text}, "on|off", "choose an item of \"Symmetry\"", symmetry),
      action("key-only", {Text}, "changed|all", "choose an item of \"Key\"", keyOnly),
      action("value", {Number}, "V", "type the selected slider's \"Value\" (keys it)", value),
      action("rows", {Text}, "all|fit|N", "choose an item of \"Rows\" (N: 8, 12, 16, 24, 32)",
             rows),
      action("apply-range-to-all", {}, "",
             "press \"Apply Range to All\" (the selected slider's range to all of its unit)",
             applyRange),
      action("short-labels", {}, "", "press \"Short Labels\" (channel names as labels)",
             shortLabels),
  };
}

}  // namespace simhost::commands
