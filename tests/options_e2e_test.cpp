// The animator options end to end through the built module, as a user gets
// them: set in the configuration panel by session script, saved, reloaded
// and honoured by knob drags, key marks and the pose-key button.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "simhost/host/displaylist.h"
#include "simhost/host/renderer.h"
#include "simhost/session/dump.h"
#include "simhost/session/script.h"
#include "simhost/session/session.h"

namespace {

using simhost::Session;

const std::filesystem::path SCENE =
    std::filesystem::path(ZORVO_SOURCE_DIR) / "examples/character.json";
const char *const PATHS[] = {"Head/Position.X", "Head/MorphGroup/Smile", "Head/MorphGroup/Blink"};

// The example scene with a bank on Head/Position.X (-2 to 2), Smile (keyed
// at 0) and Blink (no keys), every option turned away from its default in
// the panel, then saved and loaded back.
class OptionsEndToEnd : public ::testing::Test {
 protected:
  OptionsEndToEnd() : session(ZORVO_MODULE_PATH) {
    session.loadScene(SCENE);
    session.setOutputDir(out);
    run("bank\npanel open\npick Head/Position.X\nrange-min -2\nrange-max 2\n"
        "pick Head/MorphGroup/Smile\npick Head/MorphGroup/Blink\n"
        "auto-key off\nrange unclamped\nkey-marks on\npose-key on\npanel close\n"
        "drag resize 240\nsave options.json\nload options.json\n");
  }
  ~OptionsEndToEnd() override { std::filesystem::remove_all(out); }

  void run(const std::string &text) {
    std::ostringstream sink;
    EXPECT_EQ(session.run(simhost::parseScript(text, "options.script"), sink, sink), 0)
        << sink.str();
  }

  nlohmann::ordered_json dump() { return simhost::dumpBank(session.host(), 0); }

  simhost::Envelope &curve(const char *path) {
    simhost::Scene &scene = session.host().scene();
    return *scene.envelope(scene.channelEnvelope(scene.findChannel(path)));
  }

  // A folder of each test's own: CTest runs the tests of this file at once.
  std::filesystem::path out =
      std::filesystem::path(::testing::TempDir()) /
      (std::string("options_e2e.") +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Session session;
};

TEST_F(OptionsEndToEnd, OptionsSetInThePanelComeBackFromTheSceneFile) {
  const auto bank = dump();
  EXPECT_EQ(bank["autokey"], false);
  EXPECT_EQ(bank["unclamped"], true);
  EXPECT_EQ(bank["keyMarks"], true);
  EXPECT_EQ(bank["poseKey"], true);
  EXPECT_EQ(bank["flags"], 0x302);
  EXPECT_EQ(bank["count"], 3);
}

TEST_F(OptionsEndToEnd, WithoutAutoKeyADragWhereNoKeyIsChangesNothing) {
  run("frame 10\n");
  const double before = curve(PATHS[1]).evaluate(10 / 30.0);
  run("drag knob 1 60\n");
  EXPECT_EQ(curve(PATHS[1]).keys().size(), 1u);
  EXPECT_EQ(dump()["sliders"][1]["value"], before);
}

TEST_F(OptionsEndToEnd, UnclampedADragKeysBeyondTheRange) {
  run("frame 0\ndrag knob 1 2000\n");  // Smile's key at 0 takes far more than 100 percent
  ASSERT_EQ(curve(PATHS[1]).keys().size(), 1u);
  EXPECT_GT(curve(PATHS[1]).keys()[0].value, 2.0);
}

TEST_F(OptionsEndToEnd, ThePoseKeyKeysEveryBoundSliderAndNothingElse) {
  run("frame 20\n");
  const double jaw = curve("Head/Jaw/Rotation.P").keys().size();
  run("click pose\n");
  for (const char *path : PATHS) {
    SCOPED_TRACE(path);
    const int at = curve(path).find(20 / 30.0);
    ASSERT_GE(at, 0);
    EXPECT_EQ(curve(path).keys().size(), std::string(path) == PATHS[1] ? 2u : 1u);
  }
  EXPECT_EQ(curve("Head/Jaw/Rotation.P").keys().size(), jaw);
  EXPECT_EQ(dump()["selected"], 0);
}

// A scene saved at 0.5 s and loaded holds sliders not yet evaluated there;
// the pose key brings them to the host's time before it keys, so it keeps
// every key and adds the channels' own values.
TEST_F(OptionsEndToEnd, ThePoseKeyRightAfterALoadKeysTheValuesAtTheLoadedTime) {
  run("key Head/Position.X 0 1\nkey Head/Position.X 1 -1.5\nkey Head/MorphGroup/Smile 0 0.3\n"
      "key Head/MorphGroup/Smile 1 0.8\ntime 0.5\nsave half.json\n");
  std::vector<std::vector<simhost::Key>> before;
  std::vector<double> atHalf;
  for (const char *path : PATHS) {
    before.push_back(curve(path).keys());
    atHalf.push_back(curve(path).evaluate(0.5));
  }
  run("load half.json\nclick pose\n");
  EXPECT_EQ(dump()["evalTime"], 0.5);
  for (std::size_t i = 0; i < std::size(PATHS); ++i) {
    SCOPED_TRACE(PATHS[i]);
    const simhost::Envelope &after = curve(PATHS[i]);
    for (const simhost::Key &key : before[i]) {
      ASSERT_GE(after.find(key.time), 0);
      EXPECT_EQ(after.keys()[after.find(key.time)].value, key.value);
    }
    ASSERT_GE(after.find(0.5), 0);
    EXPECT_DOUBLE_EQ(after.keys()[after.find(0.5)].value, atHalf[i]);
    EXPECT_EQ(after.keys().size(), before[i].size() + 1);
  }
}

// Pictures for the eye: at frame 0 Smile is keyed (filled), at frame 15
// between keys (outlined) once Blink is keyed at 30; Position.X, never
// keyed, has no mark.
TEST_F(OptionsEndToEnd, RendersTheMarksAndThePoseKeyButton) {
  if (!simhost::renderer()) GTEST_SKIP() << "this build writes no pictures";
  run("key Head/MorphGroup/Blink 1 0.4\nframe 0\nrender marks-keyed.png\n"
      "frame 15\nrender marks-between.png\nframe 30\nrender marks-blink-keyed.png\n"
      "panel open\nrender options-panel.png\npanel close\n");
  for (const char *file : {"marks-keyed.png", "marks-between.png", "marks-blink-keyed.png",
                           "options-panel.png"})
    EXPECT_TRUE(std::filesystem::exists(out / file)) << file;
}

}  // namespace
