#include "simhost/session/session.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "bank/bank.h"
#include "simhost/host/displaylist.h"
#include "simhost/session/dump.h"
#include "simhost/host/fonts.h"
#include "simhost/host/renderer.h"
#include "simhost/host/scenefile.h"

namespace simhost {

namespace {

constexpr double DEFAULT_TOLERANCE = 1e-6;

// The configuration panel's controls as the actions address them; the two
// colour controls share a blank label and go by their place.
constexpr const char *CHANNEL_TREE = "All Channels";
constexpr const char *SELECTED_LIST = "Selected Channels";
constexpr const char *TITLE_COLOR = "#2";
constexpr const char *SLIDER_COLOR = "#13";
constexpr int PRESETS = 15;

// The title strip takes a press between these insets from the panel's left
// and right edges, in its top TITLE_STRIP pixels; the rest holds buttons.
constexpr double TITLE_LEFT_INSET = 16;
constexpr double TITLE_RIGHT_INSET = 48;
constexpr double TITLE_STRIP = 16;

std::string utf8(const std::string &latin1) { return latin1ToUtf8(std::string_view(latin1)); }

std::string formatNumber(double value) {
  std::ostringstream text;
  text.precision(10);
  text << value;
  return text.str();
}

bool near(double actual, double expected, double tolerance) {
  return std::fabs(actual - expected) <= tolerance;
}

}  // namespace

// ---- The handlers -----------------------------------------------------------------

struct Session::Handlers {
  using Handler = void (*)(Session &, const Command &);
  using PanelHandler = PanelAction (*)(Session &, const Command &);

  static const std::map<std::string, Handler> &commands();
  static const std::map<std::string, PanelHandler> &panelActions();

  // ---- Arguments -------------------------------------------------------------------

  // A text argument in the host's Latin-1.
  static std::string latin1(const Command &c, std::size_t arg) {
    std::optional<std::string> text = utf8ToLatin1(c.text(arg));
    if (!text) c.fail(arg, "expected Latin-1 text (no character beyond U+00FF)");
    return *text;
  }

  static ChannelId channel(Session &s, const Command &c, std::size_t arg) {
    ChannelId found = s.host_.scene().findChannel(latin1(c, arg));
    if (!found) c.fail(arg, "no channel \"" + c.text(arg) + "\"");
    return found;
  }

  static Envelope &envelope(Session &s, const Command &c, std::size_t arg) {
    Scene &scene = s.host_.scene();
    Envelope *found = scene.envelope(scene.channelEnvelope(channel(s, c, arg)));
    if (!found) c.fail(arg, "channel \"" + c.text(arg) + "\" has no envelope");
    return *found;
  }

  static sliders::SliderBank &bank(Session &s, const Command &c) {
    s.requireBank(c);
    return *static_cast<sliders::SliderBank *>(s.host_.instanceData(s.current_));
  }

  static int colorComponent(const Command &c, std::size_t arg) {
    const int value = c.integer(arg);
    if (value < 0 || value > 255) c.fail(arg, "expected a colour component from 0 to 255");
    return value;
  }

  // ---- Time and scene --------------------------------------------------------------

  static void time(Session &s, const Command &c) { s.host_.setTime(c.number(0)); }
  static void frame(Session &s, const Command &c) { s.host_.setTime(c.number(0) / s.host_.fps()); }
  static void key(Session &s, const Command &c) { envelope(s, c, 0).set(c.number(1), c.number(2)); }

  static void renameItem(Session &s, const Command &c) {
    ItemId item = s.host_.scene().findItem(latin1(c, 0));
    if (!item) c.fail(0, "no item \"" + c.text(0) + "\"");
    s.host_.scene().renameItem(item, latin1(c, 1));
  }

  static void renameChannel(Session &s, const Command &c) {
    s.host_.scene().renameChannel(channel(s, c, 0), latin1(c, 1).c_str());
  }

  static void renameGroup(Session &s, const Command &c) {
    GroupId group = s.host_.scene().findGroup(latin1(c, 0));
    if (!group) c.fail(0, "no group \"" + c.text(0) + "\"");
    s.host_.scene().renameGroup(group, latin1(c, 1).c_str());
  }

  static void deleteChannel(Session &s, const Command &c) {
    s.host_.scene().deleteChannel(channel(s, c, 0));
  }

  static void save(Session &s, const Command &c) {
    saveSceneFile(s.host_, s.outputPath(c.text(0)));
  }
  static void load(Session &s, const Command &c) { s.loadScene(s.inputPath(c.text(0))); }

  // ---- Banks -----------------------------------------------------------------------

  static void bankCommand(Session &s, const Command &c) {
    if (c.has(0)) {
      s.current_ = s.bankIndex(c, 0);
      return;
    }
    const int made = s.host_.createInstance();
    if (made < 0) c.fail(0, "no bank could be made: " + s.host_.lastError);
    s.current_ = made;
  }

  static void copyBank(Session &s, const Command &c) {
    const int copy = s.host_.copyInstance(s.bankIndex(c, 0));
    if (copy < 0) c.fail(0, "the bank could not be copied: " + s.host_.lastError);
    s.current_ = copy;
  }

  static void deleteBank(Session &s, const Command &c) {
    const int gone = s.bankIndex(c, 0);
    s.host_.destroyInstance(gone);
    if (s.current_ > gone || s.current_ >= static_cast<int>(s.host_.instanceCount())) --s.current_;
  }

  // ---- The configuration panel -----------------------------------------------------

  static void panelOpen(Session &s, const Command &c) {
    s.requireBank(c);
    s.host_.panels().clearActions();
    s.panelOpen_ = true;
    s.panelPlace_ = c.place;
  }

  // Plays the queued actions inside the module's blocking open; a fault
  // names the line of the action that caused it.
  static void panelClose(Session &s, const Command &c) {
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

  static PanelAction pick(Session &s, const Command &c) {
    return PanelAction::pick(CHANNEL_TREE, channel(s, c, 0));
  }
  static PanelAction add(Session &, const Command &) { return PanelAction::press("Add Channel"); }
  static PanelAction select(Session &, const Command &c) {
    return PanelAction::choose(SELECTED_LIST, c.integer(0));
  }
  static PanelAction up(Session &, const Command &) { return PanelAction::press("Move Up"); }
  static PanelAction down(Session &, const Command &) { return PanelAction::press("Move Down"); }
  static PanelAction remove(Session &, const Command &) {
    return PanelAction::press("Remove Channel");
  }
  static PanelAction rangeMin(Session &, const Command &c) {
    return PanelAction::enter("Range Min", c.number(0));
  }
  static PanelAction rangeMax(Session &, const Command &c) {
    return PanelAction::enter("Range Max", c.number(0));
  }
  static PanelAction label(Session &, const Command &c) {
    return PanelAction::type("Label", latin1(c, 0));
  }
  static PanelAction name(Session &, const Command &c) {
    return PanelAction::type("Panel Name", latin1(c, 0));
  }
  static PanelAction preset(Session &, const Command &c) {
    const int preset = c.integer(0);
    if (preset < 0 || preset >= PRESETS) c.fail(0, "expected a preset from 0 to 14");
    return PanelAction::choose("Color Preset", preset);
  }
  static PanelAction colorOf(const char *control, const Command &c) {
    return PanelAction::color(control, colorComponent(c, 0), colorComponent(c, 1),
                              colorComponent(c, 2));
  }
  static PanelAction color(Session &, const Command &c) { return colorOf(SLIDER_COLOR, c); }
  static PanelAction titleColor(Session &, const Command &c) { return colorOf(TITLE_COLOR, c); }
  static PanelAction renderPanel(Session &s, const Command &c) {
    return PanelAction::render(s.outputPath(c.text(0)).string());
  }

  // ---- The overlay -----------------------------------------------------------------

  static void view(Session &s, const Command &c) {
    const int view = c.integer(0);
    if (!s.host_.viewports().valid(view))
      c.fail(0, "no viewport " + std::to_string(view) + "; there are " +
                    std::to_string(s.host_.viewports().count()));
    s.view_ = view;
  }

  // Readies a gesture: the button must be up and the viewports show the
  // scene as it is, the gesture's viewport drawn last.
  static void beginGesture(Session &s, const Command &c) {
    if (s.mouse_.buttonDown()) c.fail(0, "the button is still down; release it first");
    s.redraw();
  }

  // Where a gesture presses: a handle by its index, or (handle -1) the title strip.
  struct Target {
    WindowPoint at;
    int handle;
  };

  // Presses at the target, drags by (dx, dy) and releases. A press that
  // takes hold of anything but the target (nothing, another handle, another
  // bank lying over the current one) is let go at once and is an error.
  static void dragFrom(Session &s, const Command &c, Target target, double dx, double dy) {
    const Grab wanted = target.handle < 0 ? Grab::Panel : Grab::Handle;
    const Grab grabbed = s.mouse_.press(s.view_, target.at.x, target.at.y);
    const int holder = s.mouse_.grabbedInstance();
    const int handle = s.mouse_.grabbedHandle();
    if (grabbed != wanted || holder != s.current_ || handle != target.handle) {
      s.mouse_.release();
      const std::string what = grabbed == Grab::Nothing ? "nothing"
                               : holder != s.current_   ? "bank " + std::to_string(holder)
                                                        : "another part of the bank";
      c.fail(0, "the press at " + formatNumber(target.at.x) + ", " + formatNumber(target.at.y) +
                    " took hold of " + what);
    }
    s.mouse_.dragTo(target.at.x + dx, target.at.y + dy);
    s.mouse_.release();
  }

  static Target sliderTarget(Session &s, const Command &c, SliderPart part) {
    const int slider = c.integer(0);
    const int count = bank(s, c).count;
    if (slider < 0 || slider >= count)
      c.fail(0, "no slider " + std::to_string(slider) + "; the bank has " + std::to_string(count));
    beginGesture(s, c);
    try {
      return {s.mouse_.sliderPoint(s.current_, s.view_, slider, part),
              3 * slider + static_cast<int>(part)};
    } catch (const std::out_of_range &) {
      c.fail(0, "slider " + std::to_string(slider) +
                    " offers no handles now (is the bank collapsed?)");
    }
  }

  // The four panel handles follow the three of each slider.
  static Target panelTarget(Session &s, const Command &c, PanelPart part) {
    const int count = bank(s, c).count;
    beginGesture(s, c);
    return {s.mouse_.panelPoint(s.current_, s.view_, part), 3 * count + static_cast<int>(part)};
  }

  static void requireBank(Session &s, const Command &c) { s.requireBank(c); }

  static void dragKnob(Session &s, const Command &c) {
    dragFrom(s, c, sliderTarget(s, c, SliderPart::Knob), c.number(1), 0);
  }
  static void clickPrev(Session &s, const Command &c) {
    dragFrom(s, c, sliderTarget(s, c, SliderPart::PrevKey), 0, 0);
  }
  static void clickNext(Session &s, const Command &c) {
    dragFrom(s, c, sliderTarget(s, c, SliderPart::NextKey), 0, 0);
  }
  static void dragResize(Session &s, const Command &c) {
    dragFrom(s, c, panelTarget(s, c, PanelPart::Resize), c.number(0), 0);
  }
  static void dragMove(Session &s, const Command &c) {
    dragFrom(s, c, panelTarget(s, c, PanelPart::Move), c.number(0), c.number(1));
  }
  static void clickCollapse(Session &s, const Command &c) {
    dragFrom(s, c, panelTarget(s, c, PanelPart::Collapse), 0, 0);
  }
  static void clickGraph(Session &s, const Command &c) {
    dragFrom(s, c, panelTarget(s, c, PanelPart::Graph), 0, 0);
  }

  // A press in the middle of the title strip's grab area drags the panel.
  static void dragTitle(Session &s, const Command &c) {
    const sliders::SliderBank &b = bank(s, c);
    beginGesture(s, c);
    const double left = b.x + TITLE_LEFT_INSET, right = b.x + b.width - TITLE_RIGHT_INSET;
    if (right - left < 2) c.fail(0, "the title strip is too narrow to take hold of");
    dragFrom(s, c, {{(left + right) / 2, b.y + TITLE_STRIP / 2}, -1}, c.number(0), c.number(1));
  }

  static void press(Session &s, const Command &c) {
    if (s.mouse_.buttonDown()) c.fail(0, "the button is already down; release it first");
    s.mouse_.press(s.view_, c.number(0), c.number(1));
  }
  static void dragTo(Session &s, const Command &c) {
    if (!s.mouse_.buttonDown()) c.fail(0, "the button is up; press it first");
    s.mouse_.dragTo(c.number(0), c.number(1));
  }
  static void release(Session &s, const Command &c) {
    if (!s.mouse_.buttonDown()) c.fail(0, "the button is up; press it first");
    s.mouse_.release();
  }

  // ---- Output ----------------------------------------------------------------------

  static void render(Session &s, const Command &c) {
    requireRenderer("render").writeViewportPng(s.host_, s.view_,
                                               s.outputPath(c.text(0)).string());
  }

  static void dump(Session &s, const Command &c) {
    requireBank(s, c);
    const std::string text = dumpBank(s.host_, s.current_).dump(2) + "\n";
    if (!c.has(0)) {
      *s.out_ << text;
      return;
    }
    const std::filesystem::path path = s.outputPath(c.text(0));
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!(file << text).flush()) c.fail(0, path.string() + ": cannot write the file");
  }

  static void messages(Session &s, const Command &) {
    for (const Message &m : s.host_.messages)
      *s.out_ << m.kind << ": " << utf8(m.text) << (m.text2.empty() ? "" : " | " + utf8(m.text2))
              << "\n";
  }

  static void commandLog(Session &s, const Command &) {
    for (const std::string &line : s.host_.commands) *s.out_ << utf8(line) << "\n";
  }

  // The channel whose envelope the graph editor shows, by path.
  static std::string envelopeName(const Scene &scene, EnvelopeId envelope) {
    for (std::size_t i = 1; i <= scene.channelCount(); ++i) {
      ChannelId channel = reinterpret_cast<ChannelId>(i);
      if (scene.channel(channel) && scene.channelEnvelope(channel) == envelope)
        return utf8(scene.channelPath(channel));
    }
    return "envelope " + std::to_string(reinterpret_cast<std::uintptr_t>(envelope));
  }

  static void graphEditor(Session &s, const Command &) {
    for (EnvelopeId envelope : s.host_.graphEditor)
      *s.out_ << envelopeName(s.host_.scene(), envelope) << "\n";
  }

  // ---- Checks ----------------------------------------------------------------------

  static double tolerance(const Command &c, std::size_t arg) {
    return c.has(arg) ? c.number(arg) : DEFAULT_TOLERANCE;
  }

  // The slider a check names, or none with the failure said.
  static const sliders::SliderEntry *slider(Session &s, const Command &c) {
    const sliders::SliderBank &b = bank(s, c);
    const int index = c.integer(0);
    if (index >= 0 && index < b.count) return &b.entries[index];
    s.expectation(c, false,
                  "the bank has no slider " + std::to_string(index) + " (it has " +
                      std::to_string(b.count) + ")");
    return nullptr;
  }

  static void expectValue(Session &s, const Command &c) {
    if (const sliders::SliderEntry *entry = slider(s, c))
      s.expectation(c, near(entry->value, c.number(1), tolerance(c, 2)),
                    "the value is " + formatNumber(entry->value));
  }

  static void expectKey(Session &s, const Command &c) {
    Scene &scene = s.host_.scene();
    ChannelId found = scene.findChannel(latin1(c, 0));
    const Envelope *curve = found ? scene.envelope(scene.channelEnvelope(found)) : nullptr;
    if (!curve) return s.expectation(c, false, "no channel with an envelope at that path");
    const int key = curve->find(c.number(1));
    if (key < 0) return s.expectation(c, false, "no key at that time");
    const double value = curve->keys()[static_cast<std::size_t>(key)].value;
    s.expectation(c, near(value, c.number(2), tolerance(c, 3)),
                  "the key's value is " + formatNumber(value));
  }

  static void expectCount(Session &s, const Command &c) {
    const int count = bank(s, c).count;
    s.expectation(c, count == c.integer(0), "the bank has " + std::to_string(count) + " sliders");
  }

  static void expectLabel(Session &s, const Command &c) {
    if (const sliders::SliderEntry *entry = slider(s, c))
      s.expectation(c, utf8(entry->label) == c.text(1),
                    "the label is \"" + utf8(entry->label) + "\"");
  }

  static void expectBound(Session &s, const Command &c) {
    if (const sliders::SliderEntry *entry = slider(s, c)) {
      const bool bound = entry->channel && s.host_.scene().channel(entry->channel);
      s.expectation(c, bound == c.yes(1), bound ? "the slider is bound" : "the slider is unbound");
    }
  }

  static void expectTime(Session &s, const Command &c) {
    const double now = s.host_.time();
    s.expectation(c, near(now, c.number(0), DEFAULT_TOLERANCE), "the time is " + formatNumber(now));
  }

  static void expectMessage(Session &s, const Command &c) {
    bool found = false;
    for (const Message &m : s.host_.messages) {
      const std::string shown = utf8(m.text) + " " + utf8(m.text2);
      found = found || shown.find(c.text(0)) != std::string::npos;
    }
    s.expectation(c, found,
                  std::to_string(s.host_.messages.size()) + " messages, none with that text");
  }

  static void expectWidth(Session &s, const Command &c) {
    const double width = bank(s, c).width;
    s.expectation(c, near(width, c.number(0), DEFAULT_TOLERANCE),
                  "the width is " + formatNumber(width));
  }

  static void expectPosition(Session &s, const Command &c) {
    const sliders::SliderBank &b = bank(s, c);
    s.expectation(
        c, near(b.x, c.number(0), DEFAULT_TOLERANCE) && near(b.y, c.number(1), DEFAULT_TOLERANCE),
        "the bank is at " + formatNumber(b.x) + ", " + formatNumber(b.y));
  }

  static void expectCollapsed(Session &s, const Command &c) {
    const bool collapsed = bank(s, c).collapsed != 0;
    s.expectation(c, collapsed == (c.integer(0) != 0),
                  collapsed ? "the bank is collapsed" : "the bank is expanded");
  }

  static void expectDump(Session &s, const Command &c) {
    requireBank(s, c);
    const std::filesystem::path path = s.inputPath(c.text(0));
    std::ifstream file(path, std::ios::binary);
    if (!file) c.fail(0, path.string() + ": cannot read the file");
    nlohmann::ordered_json expected;
    try {
      expected = nlohmann::ordered_json::parse(file);
    } catch (const nlohmann::json::exception &error) {
      c.fail(0, path.string() + ": " + error.what());
    }
    const std::string difference = dumpDifference(dumpBank(s.host_, s.current_), expected);
    s.expectation(c, difference.empty(), "the dump differs at " + difference);
  }
};

const std::map<std::string, Session::Handlers::Handler> &Session::Handlers::commands() {
  static const std::map<std::string, Handler> table = {
      {"time", time},
      {"frame", frame},
      {"key", key},
      {"rename-item", renameItem},
      {"rename-channel", renameChannel},
      {"rename-group", renameGroup},
      {"delete-channel", deleteChannel},
      {"save", save},
      {"load", load},
      {"bank", bankCommand},
      {"copy-bank", copyBank},
      {"delete-bank", deleteBank},
      {"panel open", panelOpen},
      {"view", view},
      {"drag knob", dragKnob},
      {"click prev", clickPrev},
      {"click next", clickNext},
      {"drag resize", dragResize},
      {"drag move", dragMove},
      {"drag title", dragTitle},
      {"click collapse", clickCollapse},
      {"click graph", clickGraph},
      {"press", press},
      {"drag-to", dragTo},
      {"release", release},
      {"render", render},
      {"dump", dump},
      {"messages", messages},
      {"commands", commandLog},
      {"graph-editor", graphEditor},
      {"expect value", expectValue},
      {"expect key", expectKey},
      {"expect count", expectCount},
      {"expect label", expectLabel},
      {"expect bound", expectBound},
      {"expect time", expectTime},
      {"expect message", expectMessage},
      {"expect width", expectWidth},
      {"expect position", expectPosition},
      {"expect collapsed", expectCollapsed},
      {"expect dump", expectDump},
  };
  return table;
}

const std::map<std::string, Session::Handlers::PanelHandler> &Session::Handlers::panelActions() {
  static const std::map<std::string, PanelHandler> table = {
      {"pick", pick},
      {"add", add},
      {"select", select},
      {"up", up},
      {"down", down},
      {"remove", remove},
      {"range-min", rangeMin},
      {"range-max", rangeMax},
      {"label", label},
      {"preset", preset},
      {"color", color},
      {"name", name},
      {"title-color", titleColor},
      {"render", renderPanel},
  };
  return table;
}

// ---- The session ---------------------------------------------------------------------

Session::Session(const std::string &modulePath) : module_(LoadedModule::load(modulePath)) {
  const int status = host_.activateServers(module_->servers(MODULE_SERVER_NAME));
  if (status != AFUNC_OK)
    throw std::runtime_error(modulePath + ": the servers' activation failed with status " +
                             std::to_string(status));
}

Session::~Session() = default;

void Session::loadScene(const std::filesystem::path &path) {
  loadSceneFile(host_, path);
  current_ = host_.instanceCount() > 0 ? 0 : -1;
  redraw();
}

void Session::redraw() {
  mouse_.redrawAll();
  if (host_.viewports().valid(view_)) drawOverlays(host_, view_);
}

int Session::run(const Script &script, std::ostream &out, std::ostream &err) {
  out_ = &out;
  err_ = &err;
  failures_ = 0;
  scriptDir_ = script.file == "-" ? std::filesystem::path(".")
                                  : std::filesystem::path(script.file).parent_path();
  for (const Command &command : script.commands) {
    try {
      runCommand(command);
    } catch (const ScriptError &) {
      throw;
    } catch (const std::exception &error) {
      throw ScriptError(command.place, error.what());
    }
  }
  if (panelOpen_) throw ScriptError(panelPlace_, "panel open without panel close");
  return failures_;
}

void Session::runCommand(const Command &command) {
  const auto &panelActions = Handlers::panelActions();
  const auto panelAction = panelActions.find(command.name);
  const bool isPanelAction = panelAction != panelActions.end() && command.name != "render";
  if (panelOpen_) {
    if (command.name == "panel close") return Handlers::panelClose(*this, command);
    if (panelAction == panelActions.end())
      throw ScriptError(command.place,
                        "only panel actions may stand between panel open and panel close");
    return queuePanelAction(command, panelAction->second(*this, command));
  }
  if (isPanelAction || command.name == "panel close")
    throw ScriptError(command.place, command.name + " is a panel action; open the panel first");
  Handlers::commands().at(command.name)(*this, command);
  if (!mouse_.buttonDown()) redraw();
}

void Session::queuePanelAction(const Command &command, PanelAction action) {
  PanelService &panels = host_.panels();
  panels.queue(
      PanelAction::inspect([this, place = command.place](Panel &) { actionPlace_ = place; }));
  panels.queue(std::move(action));
}

void Session::expectation(const Command &command, bool met, const std::string &failure) {
  if (met) return;
  ++failures_;
  std::string words = command.name;
  for (const Token &arg : command.args) words += " " + arg.text;
  *err_ << command.place.file << ":" << command.place.line << ": expect failed: " << words << ": "
        << failure << "\n";
}

std::filesystem::path Session::outputPath(const std::string &file) {
  std::filesystem::path path =
      std::filesystem::path(file).is_absolute() ? std::filesystem::path(file) : outDir_ / file;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  if (std::find(written_.begin(), written_.end(), path) == written_.end()) written_.push_back(path);
  return path;
}

std::filesystem::path Session::inputPath(const std::string &file) const {
  std::filesystem::path path(file);
  if (path.is_absolute()) return path;
  if (std::filesystem::exists(outDir_ / path)) return outDir_ / path;
  return scriptDir_ / path;
}

int Session::bankIndex(const Command &command, std::size_t arg) const {
  const int index = command.integer(arg);
  const int count = static_cast<int>(host_.instanceCount());
  if (index < 0 || index >= count)
    command.fail(arg, "no bank " + std::to_string(index) + "; there are " + std::to_string(count));
  return index;
}

void Session::requireBank(const Command &command) const {
  if (current_ < 0) throw ScriptError(command.place, "no bank; make one with \"bank\"");
}

}  // namespace simhost
