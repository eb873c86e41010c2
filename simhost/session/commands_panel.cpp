// The configuration panel: opening it, and the user actions played inside it.
#include "simhost/session/commands.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "simhost/host/displaylist.h"
#include "simhost/session/dump.h"
#include "simhost/host/fonts.h"
#include "simhost/host/renderer.h"
#include "simhost/host/scenefile.h"

namespace simhost {

namespace {

// The configuration panel's controls as the actions address them; the two
// colour controls share a blank label and go by their place.
constexpr const char *CHANNEL_TREE = "All Channels";
constexpr const char *SELECTED_LIST = "Selected Channels";
constexpr const char *TITLE_COLOR = "#2";
constexpr const char *SLIDER_COLOR = "#13";
constexpr int PRESETS = 15;

}  // namespace

void Session::Handlers::panelOpen(Session &s, const Command &c) {
  s.requireBank(c);
  s.host_.panels().clearActions();
  s.panelOpen_ = true;
  s.panelPlace_ = c.place;
}

// Plays the queued actions inside the module's blocking open; a fault
// names the line of the action that caused it.
void Session::Handlers::panelClose(Session &s, const Command &c) {
  PanelService &panels = s.host_.panels();
  const std::size_t faultsBefore = panels.faults.size();
  s.actionPlace_ = c.place;
  s.panelOpen_ = false;
  const char *error = s.host_.openOptions(s.current_);
  panels.clearActions();
  if (panels.faults.size() > faultsBefore)
    throw ScriptError(s.actionPlace_, panels.faults[faultsBefore]);
  if (error) c.fail(0, std::string("the panel could not be opened: ") + error);
}

PanelAction Session::Handlers::pick(Session &s, const Command &c) {
  return user::Pick{CHANNEL_TREE, channel(s, c, 0)};
}

PanelAction Session::Handlers::add(Session &, const Command &) { return user::Press{"Add Channel"}; }

PanelAction Session::Handlers::select(Session &, const Command &c) {
  return user::Choose{SELECTED_LIST, c.integer(0)};
}

PanelAction Session::Handlers::up(Session &, const Command &) { return user::Press{"Move Up"}; }

PanelAction Session::Handlers::down(Session &, const Command &) { return user::Press{"Move Down"}; }

PanelAction Session::Handlers::remove(Session &, const Command &) {
  return user::Press{"Remove Channel"};
}

PanelAction Session::Handlers::rangeMin(Session &, const Command &c) {
  return user::Enter{"Range Min", c.number(0)};
}

PanelAction Session::Handlers::rangeMax(Session &, const Command &c) {
  return user::Enter{"Range Max", c.number(0)};
}

PanelAction Session::Handlers::label(Session &, const Command &c) {
  return user::Type{"Label", latin1(c, 0)};
}

PanelAction Session::Handlers::name(Session &, const Command &c) {
  return user::Type{"Panel Name", latin1(c, 0)};
}

PanelAction Session::Handlers::preset(Session &, const Command &c) {
  const int preset = c.integer(0);
  if (preset < 0 || preset >= PRESETS) c.fail(0, "expected a preset from 0 to 14");
  return user::Choose{"Color Preset", preset};
}

PanelAction Session::Handlers::colorOf(const char *control, const Command &c) {
  return user::Color{control, colorComponent(c, 0), colorComponent(c, 1), colorComponent(c, 2)};
}

PanelAction Session::Handlers::color(Session &, const Command &c) { return colorOf(SLIDER_COLOR, c); }

PanelAction Session::Handlers::titleColor(Session &, const Command &c) { return colorOf(TITLE_COLOR, c); }

PanelAction Session::Handlers::renderPanel(Session &s, const Command &c) {
  return user::Render{s.outputPath(c.text(0)).string()};
}

PanelAction Session::Handlers::optionOf(const char *control, const char *first,
                                        const char *second, const Command &c) {
  auto lower = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return text;
  };
  const std::string word = lower(c.text(0));
  for (const char *item : {first, second})
    if (word == lower(item)) return user::ChooseNamed{control, item};
  c.fail(0, std::string("expected ") + lower(first) + " or " + lower(second));
}

PanelAction Session::Handlers::autoKey(Session &, const Command &c) {
  return optionOf("Auto Key", "On", "Off", c);
}

PanelAction Session::Handlers::rangeOption(Session &, const Command &c) {
  return optionOf("Range", "Clamped", "Unclamped", c);
}

PanelAction Session::Handlers::keyMarks(Session &, const Command &c) {
  return optionOf("Key Marks", "Off", "On", c);
}

PanelAction Session::Handlers::poseKey(Session &, const Command &c) {
  return optionOf("Pose Key", "Off", "On", c);
}

}  // namespace simhost
