// Several sliders at once, end to end through the built module: a face of
// the 52 standard face-tracking blendshapes and two brow bones, with its
// left/right pairs, the mirror buttons, Symmetry, a selection that drags
// and keys together, Auto Key "Preview" with "Key: Changed", and the
// options' bits through a save and a reload.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "simhost/session/dump.h"
#include "simhost/session/script.h"
#include "simhost/session/session.h"

namespace {

using simhost::Session;

const std::filesystem::path SCENE =
    std::filesystem::path(ZORVO_SOURCE_DIR) / "tests/e2e/face52.json";
constexpr double FPS = 24;  // the scene's frame rate; frame n is at n / FPS

// The shapes in the order of the scene file; each is keyed at 0 with its
// index / 100.
const std::vector<std::string> SHAPES = {
    "eyeBlinkLeft",      "eyeLookDownLeft",    "eyeLookInLeft",
    "eyeLookOutLeft",    "eyeLookUpLeft",      "eyeSquintLeft",
    "eyeWideLeft",       "eyeBlinkRight",      "eyeLookDownRight",
    "eyeLookInRight",    "eyeLookOutRight",    "eyeLookUpRight",
    "eyeSquintRight",    "eyeWideRight",       "jawForward",
    "jawLeft",           "jawRight",           "jawOpen",
    "mouthClose",        "mouthFunnel",        "mouthPucker",
    "mouthLeft",         "mouthRight",         "mouthSmileLeft",
    "mouthSmileRight",   "mouthFrownLeft",     "mouthFrownRight",
    "mouthDimpleLeft",   "mouthDimpleRight",   "mouthStretchLeft",
    "mouthStretchRight", "mouthRollLower",     "mouthRollUpper",
    "mouthShrugLower",   "mouthShrugUpper",    "mouthPressLeft",
    "mouthPressRight",   "mouthLowerDownLeft", "mouthLowerDownRight",
    "mouthUpperUpLeft",  "mouthUpperUpRight",  "browDownLeft",
    "browDownRight",     "browInnerUp",        "browOuterUpLeft",
    "browOuterUpRight",  "cheekPuff",          "cheekSquintLeft",
    "cheekSquintRight",  "noseSneerLeft",      "noseSneerRight",
    "tongueOut",
};

// Sliders 0 and 1 are the brows' Rotation.H, then the shapes in order: shape
// n is slider n + 2.
constexpr int BROW_L = 0, BROW_R = 1, FIRST_SHAPE = 2;
int sliderOf(const std::string &shape) {
  for (std::size_t n = 0; n < SHAPES.size(); ++n)
    if (SHAPES[n] == shape) return FIRST_SHAPE + static_cast<int>(n);
  return -1;
}
std::string shapePath(const std::string &shape) { return "Head/MorphGroup/" + shape; }

// The name with its side word swapped; "" for a name without one.
std::string otherSide(const std::string &name) {
  for (auto [from, to] : {std::pair{"Left", "Right"}, std::pair{"Right", "Left"}}) {
    const std::size_t at = name.rfind(from);
    if (at != std::string::npos) return name.substr(0, at) + to;
  }
  return "";
}

class MultiSelectEndToEnd : public ::testing::Test {
 protected:
  MultiSelectEndToEnd() : session(ZORVO_MODULE_PATH) {
    session.loadScene(SCENE);
    session.setOutputDir(out);
    std::string picks = "pick Head/Brow_L/Rotation.H\npick Head/Brow_R/Rotation.H\n";
    for (const std::string &shape : SHAPES) picks += "pick " + shapePath(shape) + "\n";
    run("bank\npanel open\n" + picks + "panel close\ndrag resize 300\nframe 20\n");
  }
  ~MultiSelectEndToEnd() override { std::filesystem::remove_all(out); }

  void run(const std::string &text) {
    std::ostringstream sink;
    EXPECT_EQ(session.run(simhost::parseScript(text, "multi.script"), sink, sink), 0) << sink.str();
  }
  void options(const std::string &actions) { run("panel open\n" + actions + "panel close\n"); }
  nlohmann::ordered_json dump() { return simhost::dumpBank(session.host(), session.currentBank()); }

  simhost::Envelope &curve(const std::string &path) {
    simhost::Scene &scene = session.host().scene();
    return *scene.envelope(scene.channelEnvelope(scene.findChannel(path)));
  }
  bool keyedAt(const std::string &path, double time) { return curve(path).find(time) >= 0; }
  double valueAt(const std::string &path, double time) { return curve(path).evaluate(time); }
  // How many of the bank's channels have a key at time.
  int keyedChannels(double time) {
    int keyed = keyedAt("Head/Brow_L/Rotation.H", time) + keyedAt("Head/Brow_R/Rotation.H", time);
    for (const std::string &shape : SHAPES) keyed += keyedAt(shapePath(shape), time);
    return keyed;
  }
  std::string drag(int slider, double dx) {
    return "drag knob " + std::to_string(slider) + " " + std::to_string(dx) + "\n";
  }

  std::filesystem::path out = std::filesystem::path(::testing::TempDir()) /
                              (std::string("multi_select_e2e.") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Session session;
};

TEST_F(MultiSelectEndToEnd, EveryLeftRightPairAndTheBrowsArePartnersAndTheMiddleShapesAreAlone) {
  const nlohmann::ordered_json bank = dump();
  EXPECT_EQ(bank["pairs"], 21);
  EXPECT_EQ(bank["sliders"][BROW_L]["partner"], BROW_R);
  EXPECT_EQ(bank["sliders"][BROW_R]["partner"], BROW_L);
  int paired = 0;
  for (const std::string &shape : SHAPES) {
    SCOPED_TRACE(shape);
    const nlohmann::ordered_json &partner = bank["sliders"][sliderOf(shape)]["partner"];
    if (otherSide(shape).empty()) {
      EXPECT_TRUE(partner.is_null());
    } else {
      EXPECT_EQ(partner, sliderOf(otherSide(shape)));
      ++paired;
    }
  }
  EXPECT_EQ(paired, 40);
  for (const char *alone : {"jawOpen", "mouthClose", "tongueOut"})
    EXPECT_TRUE(bank["sliders"][sliderOf(alone)]["partner"].is_null()) << alone;
}

TEST_F(MultiSelectEndToEnd, LeftOntoRightKeysEachRightPartnerWithItsLeftValueAndTheBrowNegated) {
  options("pose-tools on\n");
  run("click mirror-left\n");
  const double t = 20 / FPS;
  for (const std::string &shape : SHAPES) {
    SCOPED_TRACE(shape);
    const bool right = shape.ends_with("Right");
    EXPECT_EQ(keyedAt(shapePath(shape), t), right);
    if (right) {
      EXPECT_DOUBLE_EQ(valueAt(shapePath(shape), t), valueAt(shapePath(otherSide(shape)), t));
    }
  }
  EXPECT_TRUE(keyedAt("Head/Brow_R/Rotation.H", t));
  EXPECT_FALSE(keyedAt("Head/Brow_L/Rotation.H", t));
  EXPECT_DOUBLE_EQ(valueAt("Head/Brow_R/Rotation.H", t), -0.1);
  EXPECT_EQ(keyedChannels(t), 21);
}

TEST_F(MultiSelectEndToEnd, WithSymmetryADragKeysThePartnerWithTheSameValue) {
  options("symmetry on\n");
  run(drag(sliderOf("mouthSmileLeft"), 30));
  const double t = 20 / FPS;
  ASSERT_TRUE(keyedAt(shapePath("mouthSmileLeft"), t));
  ASSERT_TRUE(keyedAt(shapePath("mouthSmileRight"), t));
  EXPECT_NE(valueAt(shapePath("mouthSmileLeft"), t), 0.23);
  EXPECT_DOUBLE_EQ(valueAt(shapePath("mouthSmileRight"), t),
                   valueAt(shapePath("mouthSmileLeft"), t));
  EXPECT_EQ(keyedChannels(t), 2);
  // The brows' Rotation.H changes sign in a mirror.
  run(drag(BROW_L, 20));
  EXPECT_DOUBLE_EQ(valueAt("Head/Brow_R/Rotation.H", t), -valueAt("Head/Brow_L/Rotation.H", t));
}

TEST_F(MultiSelectEndToEnd, ThreeSelectedSlidersDraggedAQuarterMoveAQuarterOfTheirOwnRanges) {
  const int jaw = sliderOf("jawOpen"), smile = sliderOf("mouthSmileLeft");
  options("multi-select on\nselect " + std::to_string(jaw) + "\nrange-min 0\nrange-max 50\n");
  run("click label 0\nclick label " + std::to_string(smile) + "\nclick label " +
      std::to_string(jaw) + "\n");
  nlohmann::ordered_json before = dump();
  const double quarter = before["trackLength"].get<double>() / 4;
  run(drag(smile, quarter));
  const nlohmann::ordered_json after = dump();
  std::vector<double> fractions;
  for (int s : {BROW_L, smile, jaw}) {
    const nlohmann::ordered_json &was = before["sliders"][s], &is = after["sliders"][s];
    const double range = was["rangeMax"].get<double>() - was["rangeMin"].get<double>();
    fractions.push_back((is["value"].get<double>() - was["value"].get<double>()) / range);
    EXPECT_NEAR(fractions.back(), 0.25, 0.01) << s;
    EXPECT_TRUE(is["inSelection"].get<bool>());
  }
  EXPECT_NEAR(fractions[1], fractions[0], 1e-12);
  EXPECT_NEAR(fractions[2], fractions[0], 1e-12);
  EXPECT_EQ(keyedChannels(20 / FPS), 3);
  // A drag on a slider outside the selection moves it alone.
  run(drag(BROW_R, 10));
  EXPECT_EQ(keyedChannels(20 / FPS), 4);
  // A click on the title clears the selection; the bank stays where it was.
  run("click title\n");
  EXPECT_FALSE(dump()["sliders"][smile]["inSelection"].get<bool>());
  EXPECT_EQ(dump()["x"], after["x"]);
}

TEST_F(MultiSelectEndToEnd, ThePoseKeyWithOneSliderSelectedKeysOnlyIt) {
  options("multi-select on\npose-key on\n");
  run("click label " + std::to_string(sliderOf("tongueOut")) + "\nclick pose\n");
  EXPECT_TRUE(keyedAt(shapePath("tongueOut"), 20 / FPS));
  EXPECT_EQ(keyedChannels(20 / FPS), 1);
}

// With Preview a drag at a frame without keys only poses; "Key: Changed"
// then keys just the three posed channels. A time change drops the poses.
TEST_F(MultiSelectEndToEnd, PreviewedSlidersAreTheOnlyOnesAChangedPoseKeyKeys) {
  options("auto-key preview\nkey-only changed\npose-key on\n");
  const int moved[] = {sliderOf("eyeBlinkLeft"), sliderOf("jawOpen"), BROW_R};
  std::vector<double> posed;
  for (int s : moved) {
    run(drag(s, 25));
    posed.push_back(dump()["sliders"][s]["value"].get<double>());
  }
  EXPECT_EQ(keyedChannels(20 / FPS), 0);
  EXPECT_NE(posed[0], 0.0);
  run("click pose\n");
  EXPECT_EQ(keyedChannels(20 / FPS), 3);
  EXPECT_DOUBLE_EQ(valueAt(shapePath("eyeBlinkLeft"), 20 / FPS), posed[0]);
  EXPECT_DOUBLE_EQ(valueAt(shapePath("jawOpen"), 20 / FPS), posed[1]);
  EXPECT_DOUBLE_EQ(valueAt("Head/Brow_R/Rotation.H", 20 / FPS), posed[2]);

  for (int s : moved) run(drag(s, -40));  // at frame 20 these have keys now: changed
  run("frame 30\n" + drag(moved[0], 25) + drag(moved[1], 25) + "frame 31\nframe 30\nclick pose\n");
  EXPECT_EQ(keyedChannels(30 / FPS), 0);
  EXPECT_NEAR(dump()["sliders"][moved[0]]["value"].get<double>(),
              valueAt(shapePath("eyeBlinkLeft"), 30 / FPS), 1e-12);
}

TEST_F(MultiSelectEndToEnd, TheOptionsRoundTripAndAnOldBlockLoadsWithThemOff) {
  options("multi-select on\nsymmetry on\nauto-key preview\nkey-only changed\n");
  const unsigned flags = dump()["flags"].get<unsigned>();
  EXPECT_EQ(flags & 0x70801u, 0x70800u);
  run("save face.json\nload face.json\n");
  const nlohmann::ordered_json loaded = dump();
  EXPECT_EQ(loaded["flags"].get<unsigned>(), flags);
  EXPECT_TRUE(loaded["autoKeyPreview"].get<bool>());
  EXPECT_EQ(loaded["pairs"], 21);
  EXPECT_EQ(loaded["sliders"][BROW_L]["partner"], BROW_R);
  // A block from before the options: their bits clear, nothing of them on.
  options("multi-select off\nsymmetry off\nauto-key on\nkey-only all\n");
  run("save old.json\nload old.json\n");
  const nlohmann::ordered_json old = dump();
  for (const char *option : {"multiSelect", "symmetry", "autoKeyPreview", "keyChangedOnly"})
    EXPECT_FALSE(old[option].get<bool>()) << option;
  EXPECT_TRUE(old["autokey"].get<bool>());
}

}  // namespace
