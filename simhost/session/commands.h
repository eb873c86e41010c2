// The script commands' handlers, one file per command group
// (commands_scene.cpp, commands_banks.cpp, commands_panel.cpp,
// commands_overlay.cpp, commands_output.cpp, commands_checks.cpp), and the
// command table in commands.cpp that maps command names to them. Private
// to the session: the handlers act on its state.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "simhost/host/fonts.h"
#include "simhost/session/session.h"

namespace simhost {

inline std::string utf8(const std::string &latin1) {
  return latin1ToUtf8(std::string_view(latin1));
}

inline std::string formatNumber(double value) {
  std::ostringstream text;
  text.precision(10);
  text << value;
  return text.str();
}

struct Session::Handlers {
  using Handler = void (*)(Session &, const Command &);
  using PanelHandler = PanelAction (*)(Session &, const Command &);
  static const std::map<std::string, Handler> &commands();
  static const std::map<std::string, PanelHandler> &panelActions();

  // ---- Arguments (commands.cpp)
  static std::string latin1(const Command &c, std::size_t arg);
  static ChannelId channel(Session &s, const Command &c, std::size_t arg);
  static ItemId item(Session &s, const Command &c, std::size_t arg);
  static Envelope &envelope(Session &s, const Command &c, std::size_t arg);
  // The current bank as the inspection seam shows it (keys as in the dump).
  static nlohmann::ordered_json bank(Session &s, const Command &c);
  static int colorComponent(const Command &c, std::size_t arg);

  // ---- Time, scene and host (commands_scene.cpp)
  static void time(Session &s, const Command &c);
  static void frame(Session &s, const Command &c);
  static void timeSync(Session &s, const Command &c);
  static void key(Session &s, const Command &c);
  static void renameItem(Session &s, const Command &c);
  static void renameChannel(Session &s, const Command &c);
  static void renameGroup(Session &s, const Command &c);
  static void deleteChannel(Session &s, const Command &c);
  static void deleteItem(Session &s, const Command &c);
  static void save(Session &s, const Command &c);
  static void load(Session &s, const Command &c);
  static void hostCommand(Session &s, const Command &c);
  static void quit(Session &s, const Command &);

  // ---- Banks (commands_banks.cpp)
  static void bankCommand(Session &s, const Command &c);
  static void copyBank(Session &s, const Command &c);
  static void deleteBank(Session &s, const Command &c);

  // ---- The configuration panel (commands_panel.cpp)
  static void panelOpen(Session &s, const Command &c);
  static void panelClose(Session &s, const Command &c);
  static PanelAction pick(Session &s, const Command &c);
  static PanelAction add(Session &, const Command &);
  static PanelAction select(Session &, const Command &c);
  static PanelAction up(Session &, const Command &);
  static PanelAction down(Session &, const Command &);
  static PanelAction remove(Session &, const Command &);
  static PanelAction rangeMin(Session &, const Command &c);
  static PanelAction rangeMax(Session &, const Command &c);
  static PanelAction label(Session &, const Command &c);
  static PanelAction name(Session &, const Command &c);
  static PanelAction preset(Session &, const Command &c);
  static PanelAction colorOf(const char *control, const Command &c);
  static PanelAction color(Session &, const Command &c);
  static PanelAction titleColor(Session &, const Command &c);
  static PanelAction renderPanel(Session &s, const Command &c);
  // The animator options: one of the pop-down's two items, by its name in any case.
  static PanelAction optionOf(const char *control, const char *first, const char *second,
                              const Command &c);
  static PanelAction autoKey(Session &, const Command &c);
  static PanelAction rangeOption(Session &, const Command &c);
  static PanelAction keyMarks(Session &, const Command &c);
  static PanelAction poseKey(Session &, const Command &c);

  // ---- The overlay (commands_overlay.cpp)
  static void view(Session &s, const Command &c);
  static void beginGesture(Session &s, const Command &c);
  // Where a gesture presses: a handle by its index, or (handle -1) the title strip.
  struct Target {
    WindowPoint at;
    int handle;
  };
  static void dragFrom(Session &s, const Command &c, Target target, double dx, double dy);
  static Target sliderTarget(Session &s, const Command &c, SliderPart part);
  static Target panelTarget(Session &s, const Command &c, PanelPart part);
  static void requireBank(Session &s, const Command &c);
  static void dragKnob(Session &s, const Command &c);
  static void clickPrev(Session &s, const Command &c);
  static void clickNext(Session &s, const Command &c);
  static void dragResize(Session &s, const Command &c);
  static void dragMove(Session &s, const Command &c);
  static void clickCollapse(Session &s, const Command &c);
  static void clickGraph(Session &s, const Command &c);
  static void clickPose(Session &s, const Command &c);
  static void dragTitle(Session &s, const Command &c);
  static void press(Session &s, const Command &c);
  static void dragTo(Session &s, const Command &c);
  static void release(Session &s, const Command &c);

  // ---- Output (commands_output.cpp)
  static void render(Session &s, const Command &c);
  static void dump(Session &s, const Command &c);
  static void messages(Session &s, const Command &);
  static void commandLog(Session &s, const Command &);
  static std::string envelopeName(const Scene &scene, EnvelopeId envelope);
  static void graphEditor(Session &s, const Command &);

  // ---- Checks (commands_checks.cpp)
  static double tolerance(const Command &c, std::size_t arg);
  static std::optional<nlohmann::ordered_json> slider(Session &s, const Command &c);
  static void expectValue(Session &s, const Command &c);
  static void expectKey(Session &s, const Command &c);
  static void expectCount(Session &s, const Command &c);
  static void expectLabel(Session &s, const Command &c);
  static void expectBound(Session &s, const Command &c);
  static void expectTime(Session &s, const Command &c);
  static void expectMessage(Session &s, const Command &c);
  static void expectWidth(Session &s, const Command &c);
  static void expectPosition(Session &s, const Command &c);
  static void expectCollapsed(Session &s, const Command &c);
  static void expectDump(Session &s, const Command &c);
};

}  // namespace simhost
