// "Pose Tools" end to end through the built module, as an animator gets
// them in session scripts: a face of morphs and the jaw bone's rotation
// keyed at frames 0 and 20, tweened, copied and pasted, typed, saved and
// reloaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "handle_points.h"
#include "overlay/layout.h"
#include "simhost/host/mouse.h"
#include "simhost/session/dump.h"
#include "simhost/session/script.h"
#include "simhost/session/session.h"
#include "tween_cases.h"

namespace {

using simhost::Session;

const std::filesystem::path SCENE =
    std::filesystem::path(ZORVO_SOURCE_DIR) / "examples/character.json";
constexpr const char *SMILE = "Head/MorphGroup/Smile";
constexpr const char *BLINK = "Head/MorphGroup/Blink";
constexpr const char *JAW = "Head/Jaw/Rotation.P";
constexpr const char *ONE_KEY = "Head/Position.Y";  // keyed at 0 only
constexpr const char *OUTSIDE = "Body/Position.X";  // in no bank
constexpr double FRAME = 1 / 30.0;
// Smile, Blink and the jaw keyed at frames 0 and 20 with these values.
struct Keys {
  const char *path;
  double at0, at20;
} const FACE[] = {{SMILE, 0.1, 0.9}, {BLINK, 0.8, 0.2}, {JAW, 0, 1.0}};

// Bank 0 holds the face, Position.Y and JawOpen, whose channel is then
// deleted (an unbound slider); auto-key off, pose tools on; at frame 10.
class PoseToolsEndToEnd : public ::testing::Test {
 protected:
  PoseToolsEndToEnd() : session(ZORVO_MODULE_PATH) {
    session.loadScene(SCENE);
    session.setOutputDir(out);
    std::string keys;
    for (const Keys &k : FACE)
      keys += std::string("key ") + k.path + " 0 " + std::to_string(k.at0) + "\nkey " + k.path +
              " " + std::to_string(20 * FRAME) + " " + std::to_string(k.at20) + "\n";
    run(keys +
        "bank\npanel open\npick Head/MorphGroup/Smile\npick Head/MorphGroup/Blink\n"
        "pick Head/Jaw/Rotation.P\npick Head/Position.Y\npick Head/MorphGroup/JawOpen\n"
        "auto-key off\npose-tools on\npanel close\ndelete-channel Head/MorphGroup/JawOpen\n"
        "frame 10\n");
  }
  ~PoseToolsEndToEnd() override { std::filesystem::remove_all(out); }

  void run(const std::string &text) {
    std::ostringstream sink;
    EXPECT_EQ(session.run(simhost::parseScript(text, "tools.script"), sink, sink), 0)
        << sink.str();
  }
  // The error a script ends with; "" when it runs through.
  std::string failure(const std::string &text) {
    std::ostringstream sink;
    try {
      if (session.run(simhost::parseScript(text, "tools.script"), sink, sink) != 0)
        return sink.str();
    } catch (const std::exception &error) {
      return error.what();
    }
    return "";
  }

  nlohmann::ordered_json dump() { return simhost::dumpBank(session.host(), session.currentBank()); }

  simhost::Envelope &curve(const char *path) {
    simhost::Scene &scene = session.host().scene();
    return *scene.envelope(scene.channelEnvelope(scene.findChannel(path)));
  }
  // The value of the key at time; fails the test when there is none.
  double keyAt(const char *path, double time) {
    const int at = curve(path).find(time);
    EXPECT_GE(at, 0) << path << " has no key at " << time;
    return at < 0 ? 0 : curve(path).keys()[at].value;
  }
  // The tween track's length, from the module's own layout.
  double trackLength() {
    const void *bank = session.host().instanceData(session.currentBank());
    return sliders::tweenTrackLength(*static_cast<const sliders::SliderBank *>(bank));
  }
  std::string tweenBy(double fraction) {
    return "drag tween " + std::to_string((fraction - 0.5) * trackLength()) + "\n";
  }

  std::filesystem::path out =
      std::filesystem::path(::testing::TempDir()) /
      (std::string("pose_tools_e2e.") +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Session session;
};

TEST_F(PoseToolsEndToEnd, ATweenKeysEveryTwoSidedChannelAtTheFractionAndNothingElse) {
  const auto oneKey = curve(ONE_KEY).keys().size();
  const auto outside = curve(OUTSIDE).keys().size();
  simhost::Mouse mouse(session.host());
  for (const fixture::TweenCase &c : fixture::TWEEN_CASES) {
    SCOPED_TRACE(c.name);
    run(std::string("panel open\nrange ") + (c.unclamped ? "unclamped" : "clamped") +
        "\npanel close\n");
    mouse.redrawAll();
    const simhost::ToolPart tween = simhost::ToolPart::Tween;
    const simhost::WindowPoint centre =
        fixture::pointOf(mouse, session.host(), session.currentBank(), 0, tween);
    run(tweenBy(c.dragged));
    for (const Keys &k : FACE) {
      SCOPED_TRACE(k.path);
      EXPECT_NEAR(keyAt(k.path, 10 * FRAME), k.at0 + (k.at20 - k.at0) * c.keyed, 1e-6);
      EXPECT_EQ(curve(k.path).keys().size(), 3u);
    }
    EXPECT_EQ(curve(ONE_KEY).keys().size(), oneKey);
    EXPECT_EQ(curve(OUTSIDE).keys().size(), outside);
    EXPECT_EQ(dump()["sliders"][4]["bound"], false);
    mouse.redrawAll();
    const simhost::WindowPoint after =
        fixture::pointOf(mouse, session.host(), session.currentBank(), 0, tween);
    EXPECT_NEAR(after.x, centre.x, 1e-9);  // the knob is back at the centre
  }
}

TEST_F(PoseToolsEndToEnd, APoseCopiedAtZeroAndPastedAtThirtyIsAHold) {
  run("frame 0\nclick copy\nframe 30\nclick paste\n");
  for (const Keys &k : FACE) EXPECT_NEAR(keyAt(k.path, 1.0), k.at0, 1e-6) << k.path;
  // Position.Y's 1.2 is held in its slider's range.
  EXPECT_DOUBLE_EQ(keyAt(ONE_KEY, 1.0),
                   std::min(curve(ONE_KEY).evaluate(0), dump()["sliders"][3]["rangeMax"].get<double>()));
  EXPECT_EQ(curve(OUTSIDE).keys().size(), 1u);
}

TEST_F(PoseToolsEndToEnd, PasteIntoASecondBankKeysOnlyTheChannelsItHolds) {
  run("frame 0\nclick copy\nbank\npanel open\npick Head/MorphGroup/Smile\npick Body/Position.X\n"
      "pose-tools on\npanel close\ndrag title 0 150\nframe 30\nclick paste\n");
  EXPECT_NEAR(keyAt(SMILE, 1.0), 0.1, 1e-6);
  EXPECT_EQ(curve(BLINK).find(1.0), -1);  // remembered, but not in this bank
  EXPECT_EQ(curve(JAW).find(1.0), -1);
  EXPECT_EQ(curve(OUTSIDE).keys().size(), 1u);  // in this bank, but never copied
}

TEST_F(PoseToolsEndToEnd, PasteWorksAfterTheSceneIsSavedAndReloaded) {
  run("frame 20\nclick copy\nsave tools.json\nload tools.json\nframe 40\nclick paste\n");
  for (const Keys &k : FACE) EXPECT_NEAR(keyAt(k.path, 40 * FRAME), k.at20, 1e-6) << k.path;
}

// A paste finds each remembered value by its channel's names, not by the
// slider's place, which a Move Up changes.
TEST_F(PoseToolsEndToEnd, PasteAfterAMoveUpKeysEachChannelItsOwnCopiedValue) {
  run("frame 0\nclick copy\npanel open\nselect 1\nup\npanel close\nframe 30\nclick paste\n");
  ASSERT_EQ(dump()["sliders"][0]["channel"], BLINK);  // Smile and Blink traded places
  for (const Keys &k : FACE) EXPECT_NEAR(keyAt(k.path, 1.0), k.at0, 1e-12) << k.path;
}

// A load evaluates nothing and sends no time event; a copy right after it
// still remembers the values at the scene's time, not the zeros the
// loaded sliders hold.
TEST_F(PoseToolsEndToEnd, ACopyRightAfterALoadRemembersTheValuesAtTheScenesTime) {
  run("save tools.json\nload tools.json\n");
  std::vector<double> atLoad;
  for (const Keys &k : FACE) atLoad.push_back(curve(k.path).evaluate(10 * FRAME));
  run("click copy\nframe 30\nclick paste\n");
  for (std::size_t i = 0; i < std::size(FACE); ++i) {
    EXPECT_NE(atLoad[i], 0) << FACE[i].path;
    EXPECT_DOUBLE_EQ(keyAt(FACE[i].path, 1.0), atLoad[i]) << FACE[i].path;
  }
}

// The first row's text, kept from the last draw while its value is the
// same, must follow the slider that moved there: Smile (percent) and the
// jaw (an angle) both hold 0.5 at the time, bit for bit.
TEST_F(PoseToolsEndToEnd, AfterAMoveUpEachValueTextShowsItsOwnSlidersUnit) {
  char keys[200];
  std::snprintf(keys, sizeof keys, "key %s %.17g 0.5\nkey %s %.17g 0.5\nframe 10\n", SMILE,
                10 / 30.0, JAW, 10 / 30.0);
  run(keys);
  run("panel open\nselect 2\nup\nup\npanel close\n");
  ASSERT_EQ(dump()["sliders"][0]["channel"], JAW);
  ASSERT_EQ(dump()["sliders"][1]["channel"], SMILE);
  ASSERT_EQ(dump()["sliders"][0]["value"], dump()["sliders"][1]["value"]);
  simhost::Mouse mouse(session.host());
  mouse.redrawAll();
  std::vector<std::string> values;
  for (const simhost::DrawCommand &command : mouse.displayList(0).commands())
    if (command.op == simhost::DrawOp::Text && command.justify == JUSTIFY_RIGHT)
      values.push_back(command.text);
  ASSERT_GE(values.size(), 2u);
  EXPECT_EQ(values[0], "28.65\xB0");  // 0.5 radians in degrees
  EXPECT_EQ(values[1], "50.00%");
}

TEST_F(PoseToolsEndToEnd, AValueOf45DegreesKeysTheJawInRadians) {
  run("panel open\nselect 2\nvalue 45\npanel close\n");
  EXPECT_NEAR(keyAt(JAW, 10 * FRAME), 0.7853981633974483, 1e-15);
  EXPECT_NEAR(dump()["sliders"][2]["value"].get<double>(), 0.7853981633974483, 1e-15);
  EXPECT_EQ(curve(SMILE).find(10 * FRAME), -1);
}

TEST_F(PoseToolsEndToEnd, TheOptionComesBackFromTheFileAndABlockWithoutItHidesTheRow) {
  run("save tools.json\nload tools.json\n");
  EXPECT_EQ(dump()["poseTools"], true);
  EXPECT_EQ(dump()["flags"].get<uint32_t>() & 0x400u, 0x400u);

  // The same file with the bit taken out of the block's flags word, its fourth value.
  std::ifstream in(out / "tools.json");
  nlohmann::json file = nlohmann::json::parse(in);
  in.close();
  nlohmann::json &flags = file["instances"][0]["block"][3]["i4"];
  ASSERT_EQ(flags.get<int64_t>() & 0x400, 0x400);
  flags = flags.get<int64_t>() & ~int64_t{0x400};
  std::ofstream(out / "without.json") << file.dump(2);
  run("load without.json\n");
  EXPECT_EQ(dump()["poseTools"], false);
  EXPECT_NE(failure("click copy\n").find("no tool row"), std::string::npos);
}

TEST_F(PoseToolsEndToEnd, TheToolGesturesAreErrorsWhileTheRowIsHidden) {
  run("click collapse\n");
  for (const char *gesture : {"click copy\n", "click paste\n", "drag tween 10\n"})
    EXPECT_NE(failure(gesture).find("no tool row"), std::string::npos) << gesture;
  EXPECT_EQ(curve(SMILE).keys().size(), 2u);
}

}  // namespace
