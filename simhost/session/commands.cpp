// The arguments every command group reads, and the command table.
#include "simhost/session/commands.h"

#include "simhost/session/inspect.h"

#include <algorithm>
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

// A text argument in the host's Latin-1.
std::string Session::Handlers::latin1(const Command &c, std::size_t arg) {
  std::optional<std::string> text = utf8ToLatin1(c.text(arg));
  if (!text) c.fail(arg, "expected Latin-1 text (no character beyond U+00FF)");
  return *text;
}

ChannelId Session::Handlers::channel(Session &s, const Command &c, std::size_t arg) {
  ChannelId found = s.host_.scene().findChannel(latin1(c, arg));
  if (!found) c.fail(arg, "no channel " + quoteText(c.text(arg)));
  return found;
}

ItemId Session::Handlers::item(Session &s, const Command &c, std::size_t arg) {
  ItemId found = s.host_.scene().findItem(latin1(c, arg));
  if (!found) c.fail(arg, "no item " + quoteText(c.text(arg)));
  return found;
}

Envelope &Session::Handlers::envelope(Session &s, const Command &c, std::size_t arg) {
  Scene &scene = s.host_.scene();
  Envelope *found = scene.envelope(scene.channelEnvelope(channel(s, c, arg)));
  if (!found) c.fail(arg, "channel " + quoteText(c.text(arg)) + " has no envelope");
  return *found;
}

nlohmann::ordered_json Session::Handlers::bank(Session &s, const Command &c) {
  s.requireBank(c);
  return inspectBank(s.host_, s.current_);
}

int Session::Handlers::colorComponent(const Command &c, std::size_t arg) {
  const int value = c.integer(arg);
  if (value < 0 || value > 255) c.fail(arg, "expected a colour component from 0 to 255");
  return value;
}

// ---- The command table ----------------------------------------------------------

const std::map<std::string, Session::Handlers::Handler> &Session::Handlers::commands() {
  static const std::map<std::string, Handler> table = {
      {"time", time},
      {"frame", frame},
      {"time-sync", timeSync},
      {"key", key},
      {"rename-item", renameItem},
      {"rename-channel", renameChannel},
      {"rename-group", renameGroup},
      {"delete-channel", deleteChannel},
      {"delete-item", deleteItem},
      {"save", save},
      {"load", load},
      {"command", hostCommand},
      {"quit", quit},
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
      {"click pose", clickPose},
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
      {"auto-key", autoKey},
      {"range", rangeOption},
      {"key-marks", keyMarks},
      {"pose-key", poseKey},
      {"render", renderPanel},
  };
  return table;
}

}  // namespace simhost
