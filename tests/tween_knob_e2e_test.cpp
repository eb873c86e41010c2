// The tool row's tween knob and its fraction chip stay inside the bank at
// every fraction a drag allows, clamped (0 .. 100 %) and unclamped
// (-25 .. 125 %), drawn through the built module while the knob is held.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "handle_points.h"
#include "simhost/session/dump.h"
#include "simhost/session/script.h"
#include "simhost/session/session.h"

namespace {

constexpr double PASTE_RIGHT = 46;  // the paste button's right edge, from the panel's left
constexpr double TRACK_LEFT = 56, TRACK_RIGHT_MARGIN = 16;
constexpr double KNOB_HALF = 4, CHIP_WIDTH = 36, CHIP_HEIGHT = 14;
constexpr double KNOB_TOP =
    23;  // the tool row's knob, below the panel top (slider knobs lie lower)

struct Box {
  double left, right;
};

// The quad's horizontal extent when it is w wide and h high.
std::optional<Box> quadOf(const simhost::DrawCommand &c, double w, double h) {
  if (c.op != simhost::DrawOp::Quad) return std::nullopt;
  const double width = c.points[1][0] - c.points[0][0], height = c.points[2][1] - c.points[1][1];
  if (std::abs(width - w) > 1e-9 || std::abs(height - h) > 1e-9) return std::nullopt;
  return Box{c.points[0][0], c.points[1][0]};
}

TEST(TweenKnobEndToEnd, KnobAndChipStayInsideTheBankAtEveryFractionAllowed) {
  struct Case {
    const char *range;
    double fraction;  // of the way from the previous key to the next
  } cases[] = {{"unclamped", -0.25}, {"unclamped", 0}, {"unclamped", 0.5}, {"unclamped", 1},
               {"unclamped", 1.25},  {"clamped", 0},   {"clamped", 0.5},   {"clamped", 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.range) + " " + std::to_string(c.fraction));
    simhost::Session session(ZORVO_MODULE_PATH);
    session.loadScene(std::filesystem::path(ZORVO_SOURCE_DIR) / "examples/character.json");
    std::ostringstream sink;
    session.run(simhost::parseScript("bank\npanel open\npick Head/MorphGroup/Smile\nrange " +
                                         std::string(c.range) + "\npose-tools on\npanel close\n",
                                     "tween.script"),
                sink, sink);
    const nlohmann::ordered_json bank = simhost::dumpBank(session.host(), 0);
    const double left = bank["x"], top = bank["y"], width = bank["width"];
    const double track = width - TRACK_LEFT - TRACK_RIGHT_MARGIN;
    simhost::Mouse &mouse = session.mouse();
    const simhost::WindowPoint knob =
        fixture::pointOf(mouse, session.host(), 0, 0, simhost::ToolPart::Tween);
    mouse.press(0, knob.x, knob.y);
    mouse.dragTo(knob.x + (c.fraction - 0.5) * track, knob.y);
    mouse.redrawAll();  // as the host shows the held knob

    int knobs = 0, chips = 0;
    for (const simhost::DrawCommand &d : mouse.displayList(0).commands()) {
      const std::optional<Box> k = quadOf(d, 2 * KNOB_HALF, 16);
      if (k && std::abs(d.points[0][1] - (top + KNOB_TOP)) < 1e-9) {
        ++knobs;
        EXPECT_GE(k->left, left + PASTE_RIGHT);
        EXPECT_GE(k->left + KNOB_HALF, left + TRACK_LEFT - 1e-9);  // its centre on the track
        EXPECT_LE(k->right - KNOB_HALF, left + width - TRACK_RIGHT_MARGIN + 1e-9);
      }
      if (const std::optional<Box> chip = quadOf(d, CHIP_WIDTH, CHIP_HEIGHT)) {
        ++chips;
        EXPECT_GE(chip->left, left);
        EXPECT_LE(chip->right, left + width);
      }
    }
    EXPECT_EQ(knobs, 1);
    EXPECT_EQ(chips, 1);
    mouse.release();
  }
}

}  // namespace
