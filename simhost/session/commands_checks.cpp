// The expect commands: checks on the bank, the scene and the messages.
#include "simhost/session/commands.h"

#include <cmath>
#include <fstream>
#include <optional>

#include "simhost/session/dump.h"

namespace simhost::commands {

namespace {

using enum ArgKind;

// Used when a check leaves TOL out, and fixed for the time, width and position checks, which take
// no tolerance argument.
constexpr double DEFAULT_TOLERANCE = 1e-6;

// The limit itself counts as near, so a tolerance of 0 asks for exact equality and a negative one
// can never pass. With 1e-6, 0.5 and 0.5000005 are near, while 0.5 and 0.50001 are not. A NaN on
// either side is not near anything.
bool near(double actual, double expected, double tolerance) {
  return std::fabs(actual - expected) <= tolerance;
}

double tolerance(const Command &c, std::size_t arg) {
  return c.has(arg) ? c.number(arg) : DEFAULT_TOLERANCE;
}

// The slider a check names, or none with the failure said.
std::optional<nlohmann::ordered_json> slider(CommandContext &s, const Command &c) {
  // Works on the bank's inspection data, so a missing current bank is caught by bank() before any
  // slider is looked at.
  const nlohmann::ordered_json b = bank(s, c);
  const int count = b["count"].get<int>();
  const int index = c.integer(0);
  // The index is tested as a signed number before the cast, since a negative one would turn into a
  // huge position. In a bank of 3 sliders, 0 to 2 pass.
  if (index >= 0 && index < count) return b["sliders"][static_cast<std::size_t>(index)];
  s.expectation(c, false,
                "the bank has no slider " + std::to_string(index) + " (it has " +
                    std::to_string(count) + ")");
  // The failed expectation has already been given, so callers simply do nothing when they get an
  // empty result.
  return std::nullopt;
}

void expectValue(CommandContext &s, const Command &c) {
  if (const auto entry = slider(s, c)) {
    const double value = (*entry)["value"].get<double>();
    // The arguments are S V [TOL], so the expected value is argument 1 and the tolerance, if
    // written, argument 2.
    s.expectation(c, near(value, c.number(1), tolerance(c, 2)),
                  "the value is " + formatNumber(value));
  }
}

// Does its own lookup instead of calling envelope(), so that a missing channel, envelope or key
// becomes a failed expectation and not an error in the command.
void expectKey(CommandContext &s, const Command &c) {
  Scene &scene = s.host.scene();
  ChannelId found = scene.findChannel(latin1(c, 0));
  // A channel that was not found must not be passed on to the scene, so it leads straight to null
  // and shares the message for a channel without an envelope.
  const Envelope *curve = found ? scene.envelope(scene.channelEnvelope(found)) : nullptr;
  if (!curve) return s.expectation(c, false, "no channel with an envelope at that path");
  // A negative result means there is no key at that time. It has to be ruled out before the cast
  // below uses it as a position.
  const int key = curve->find(c.number(1));
  if (key < 0) return s.expectation(c, false, "no key at that time");
  const double value = curve->keys()[static_cast<std::size_t>(key)].value;
  // The tolerance applies to the value only; it plays no part in finding the key by its time.
  s.expectation(c, near(value, c.number(2), tolerance(c, 3)),
                "the key's value is " + formatNumber(value));
}

void expectCount(CommandContext &s, const Command &c) {
  const int count = bank(s, c)["count"].get<int>();
  s.expectation(c, count == c.integer(0), "the bank has " + std::to_string(count) + " sliders");
}

void expectLabel(CommandContext &s, const Command &c) {
  if (const auto entry = slider(s, c)) {
    const std::string label = (*entry)["label"].get<std::string>();
    // The whole label must match, case included. The script's text is compared as it stands,
    // without the Latin-1 conversion that path arguments go through.
    s.expectation(c, label == c.text(1), "the label is \"" + label + "\"");
  }
}

void expectBound(CommandContext &s, const Command &c) {
  if (const auto entry = slider(s, c)) {
    const bool bound = (*entry)["bound"].get<bool>();
    // The text states what was found, not what was expected, so a failure shows the actual state.
    s.expectation(c, bound == c.yes(1), bound ? "the slider is bound" : "the slider is unbound");
  }
}

void expectTime(CommandContext &s, const Command &c) {
  const double now = s.host.time();
  s.expectation(c, near(now, c.number(0), DEFAULT_TOLERANCE), "the time is " + formatNumber(now));
}

void expectMessage(CommandContext &s, const Command &c) {
  bool found = false;
  for (const Message &m : s.host.messages) {
    // The two texts are joined by a space, so a search can run across them: "No key" and "at 1.5"
    // match "key at". They are converted to UTF-8 to be comparable with the script's text.
    const std::string shown = utf8(m.text) + " " + utf8(m.text2);
    // An empty message list leaves found false, so the check fails when nothing was shown.
    found = found || shown.find(c.text(0)) != std::string::npos;
  }
  s.expectation(c, found,
                std::to_string(s.host.messages.size()) + " messages, none with that text");
}

void expectWidth(CommandContext &s, const Command &c) {
  const double width = bank(s, c)["width"].get<double>();
  s.expectation(c, near(width, c.number(0), DEFAULT_TOLERANCE),
                "the width is " + formatNumber(width));
}

void expectPosition(CommandContext &s, const Command &c) {
  const nlohmann::ordered_json b = bank(s, c);
  const double x = b["x"].get<double>(), y = b["y"].get<double>();
  // Both coordinates must be within the tolerance; one that is off fails the check, and the
  // message gives the pair.
  s.expectation(c, near(x, c.number(0), DEFAULT_TOLERANCE) && near(y, c.number(1), DEFAULT_TOLERANCE),
                "the bank is at " + formatNumber(x) + ", " + formatNumber(y));
}

void expectCollapsed(CommandContext &s, const Command &c) {
  // Both sides are reduced to zero or not zero before comparing, so "expect collapsed 2" means the
  // same as "expect collapsed 1".
  const bool collapsed = bank(s, c)["collapsed"].get<int>() != 0;
  s.expectation(c, collapsed == (c.integer(0) != 0),
                collapsed ? "the bank is collapsed" : "the bank is expanded");
}

void expectDump(CommandContext &s, const Command &c) {
  // dumpBank below takes s.bank directly and not through bank(), so the check for a current bank
  // has to be made here.
  s.requireBank(c);
  const std::filesystem::path path = s.inputPath(c.text(0));
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be read or parsed is an error in the command itself, unlike a dump that
  // differs, which is a failed expectation.
  if (!file) c.fail(0, path.string() + ": cannot read the file");
  nlohmann::ordered_json expected;
  try {
    expected = nlohmann::ordered_json::parse(file);
  } catch (const nlohmann::json::exception &error) {
    c.fail(0, path.string() + ": " + error.what());
  }
  // An empty string means the two are equal; otherwise it says where they differ, which completes
  // the message.
  const std::string difference = dumpDifference(dumpBank(s.host, s.bank), expected);
  s.expectation(c, difference.empty(), "the dump differs at " + difference);
}

}  // namespace

std::vector<CommandEntry> checkCommands() {
  return {
      {"expect value", {Integer, Number, Number}, "S V [TOL]", "slider S's value is V",
       expectValue},
      {"expect key", {Text, Number, Number, Number}, "PATH TIME V [TOL]",
       "the channel has a key at TIME with value V", expectKey},
      {"expect count", {Integer}, "N", "the current bank has N sliders", expectCount},
      {"expect label", {Integer, Text}, "S TEXT", "slider S's label is TEXT", expectLabel},
      {"expect bound", {Integer, YesNo}, "S yes|no", "slider S is (not) bound to a channel",
       expectBound},
      {"expect time", {Number}, "SECONDS", "the scene time", expectTime},
      {"expect message", {Text}, "TEXT", "some message contains TEXT", expectMessage},
      {"expect width", {Number}, "W", "the bank's panel is W wide", expectWidth},
      {"expect position", {Number, Number}, "X Y", "the bank's panel is at X Y", expectPosition},
      {"expect collapsed", {Integer}, "0|1", "the bank's panel is (not) collapsed",
       expectCollapsed},
      {"expect dump", {Text}, "FILE", "the current bank's dump equals FILE", expectDump},
  };
}

}  // namespace simhost::commands
