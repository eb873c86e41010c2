// Script commands that write: pictures, dumps, messages, logs.
#include "simhost/session/commands.h"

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
#include "simhost/host/files.h"
#include "simhost/session/dump.h"
#include "simhost/host/fonts.h"
#include "simhost/host/renderer.h"
#include "simhost/host/scenefile.h"

namespace simhost {

void Session::Handlers::render(Session &s, const Command &c) {
  requireRenderer("render").writeViewportPng(s.host_, s.view_,
                                             s.outputPath(c.text(0)).string());
}

void Session::Handlers::dump(Session &s, const Command &c) {
  requireBank(s, c);
  const std::string text = dumpBank(s.host_, s.current_).dump(2) + "\n";
  if (!c.has(0)) {
    *s.out_ << text;
    return;
  }
  const std::filesystem::path path = s.outputPath(c.text(0));
  writeWholeFile(path, text);
}

void Session::Handlers::messages(Session &s, const Command &) {
  for (const Message &m : s.host_.messages) *s.out_ << messageLine(m) << "\n";
}

void Session::Handlers::commandLog(Session &s, const Command &) {
  for (const std::string &line : s.host_.commands) *s.out_ << utf8(line) << "\n";
}

// The channel whose envelope the graph editor shows, by path.
std::string Session::Handlers::envelopeName(const Scene &scene, EnvelopeId envelope) {
  for (std::size_t i = 1; i <= scene.channelCount(); ++i) {
    ChannelId channel = reinterpret_cast<ChannelId>(i);
    if (scene.channel(channel) && scene.channelEnvelope(channel) == envelope)
      return utf8(scene.channelPath(channel));
  }
  return "envelope " + std::to_string(reinterpret_cast<std::uintptr_t>(envelope));
}

void Session::Handlers::graphEditor(Session &s, const Command &) {
  for (EnvelopeId envelope : s.host_.graphEditor)
    *s.out_ << envelopeName(s.host_.scene(), envelope) << "\n";
}

}  // namespace simhost
