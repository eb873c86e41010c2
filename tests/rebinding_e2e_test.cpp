// Re-binding end to end through the built module: a face bank is saved,
// its scene file is edited by hand (an object written before the head, the
// head renamed), the file is loaded again and the scene played and dragged.
// Item identifiers follow the item's place, so after such an edit the item
// stored for a slider may be another one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "simhost/session/dump.h"
#include "simhost/session/script.h"
#include "simhost/session/session.h"

namespace {

using Json = nlohmann::ordered_json;

// A face: two morphs in the head's "MorphGroup", its height and its jaw bone.
const char *const FACE = R"({"fps": 30, "time": 0, "items": {"objects": [
  {"name": "Head",
   "channels": [{"name": "Position.Y", "keys": [{"time": 0, "value": 0.5}]}],
   "groups": [{"name": "MorphGroup", "channels": [
     {"name": "jawOpen", "type": "percent", "keys": [{"time": 0, "value": 0.2}]},
     {"name": "smile", "type": "percent", "keys": [{"time": 0, "value": 0.4}]}]}],
   "bones": [{"name": "Jaw", "channels": [{"name": "Rotation.P", "keys": [{"time": 0, "value": 0.3}]}]}]}]}})";

// The bank's channels below the head's name, in slider order.
const char *const BELOW_HEAD[] = {"MorphGroup/jawOpen", "MorphGroup/smile", "Jaw/Rotation.P",
                                  "Position.Y"};

// Objects a person may write before the head: one of another name, and a
// second face of the same shape names, with a jaw of its own.
const char *const BODY = R"({"name": "Body",
  "channels": [{"name": "Position.Y", "keys": [{"time": 0, "value": 0.9}]}]})";
const char *const HERO = R"({"name": "Hero",
  "channels": [{"name": "Position.Y", "keys": [{"time": 0, "value": 0.9}]}],
  "groups": [{"name": "MorphGroup", "channels": [
    {"name": "jawOpen", "type": "percent", "keys": [{"time": 0, "value": 0.9}]},
    {"name": "smile", "type": "percent", "keys": [{"time": 0, "value": 0.9}]}]}],
  "bones": [{"name": "Jaw", "channels": [{"name": "Rotation.P", "keys": [{"time": 0, "value": 0.9}]}]}]})";

class RebindingEndToEnd : public ::testing::Test {
 protected:
  ~RebindingEndToEnd() override { std::filesystem::remove_all(out); }

  static void run(simhost::Session &session, const std::string &text) {
    std::ostringstream sink;
    EXPECT_EQ(session.run(simhost::parseScript(text, "rebinding.script"), sink, sink), 0)
        << sink.str();
  }

  void write(const std::filesystem::path &path, const std::string &text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }

  // The face bank, made through the panel on the face scene and saved; the
  // saved scene file as JSON.
  Json savedFaceBank() {
    write(out / "face.json", FACE);
    simhost::Session session(ZORVO_MODULE_PATH);
    session.setOutputDir(out);
    session.loadScene(out / "face.json");
    std::string picks = "bank\npanel open\n";
    for (const char *below : BELOW_HEAD) picks += std::string("pick Head/") + below + "\n";
    run(session, picks + "panel close\nsave saved.json\n");
    return Json::parse(std::ifstream(out / "saved.json"));
  }

  // The saved file edited by edit, written and loaded in a new session.
  std::unique_ptr<simhost::Session> loadEdited(const std::function<void(Json &)> &edit) {
    Json scene = savedFaceBank();
    edit(scene);
    write(out / "edited.json", scene.dump(2));
    auto session = std::make_unique<simhost::Session>(ZORVO_MODULE_PATH);
    session->setOutputDir(out);
    session->loadScene(out / "edited.json");
    return session;
  }

  static const simhost::Envelope &curve(simhost::Session &session, const std::string &path) {
    simhost::Scene &scene = session.host().scene();
    const ChannelId channel = scene.findChannel(path);
    EXPECT_TRUE(channel) << "no channel " << path;
    return *scene.envelope(scene.channelEnvelope(channel));
  }

  std::filesystem::path out = std::filesystem::path(::testing::TempDir()) /
                              (std::string("rebinding_e2e.") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(RebindingEndToEnd, EverySliderKeepsToTheHeadWhateverTheFileWritesBeforeIt) {
  struct Case {
    const char *title;
    const char *before;       // an object written before the head, or none
    const char *headNamed;    // the head's name in the edited file
    const char *stranger;     // the other object, whose channels no slider may take
  } cases[] = {
      {"an object of another name", BODY, "Head", "Body"},
      {"a second face of the same shape names", HERO, "Head", "Hero"},
      {"the head renamed at its own place", nullptr, "Face", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.title);
    std::unique_ptr<simhost::Session> session = loadEdited([&](Json &scene) {
      Json &objects = scene["items"]["objects"];
      objects[0]["name"] = c.headNamed;
      if (c.before) objects.insert(objects.begin(), Json::parse(c.before));
    });
    run(*session, "frame 40\n");
    const double time = session->host().time();
    const Json bank = simhost::dumpBank(session->host(), session->currentBank());
    ASSERT_EQ(bank["count"], std::size(BELOW_HEAD));
    std::string drags;
    for (std::size_t s = 0; s < std::size(BELOW_HEAD); ++s) {
      SCOPED_TRACE(BELOW_HEAD[s]);
      const Json &slider = bank["sliders"][s];
      EXPECT_EQ(slider["bound"], true);
      EXPECT_EQ(slider["channel"], std::string(c.headNamed) + "/" + BELOW_HEAD[s]);
      EXPECT_EQ(slider["path"][0], c.headNamed);
      drags += "drag knob " + std::to_string(s) + " 2000\n";
    }
    run(*session, drags);
    for (std::size_t s = 0; s < std::size(BELOW_HEAD); ++s) {
      SCOPED_TRACE(BELOW_HEAD[s]);
      const simhost::Envelope &head = curve(*session, std::string(c.headNamed) + "/" + BELOW_HEAD[s]);
      const int at = head.find(time);
      ASSERT_GE(at, 0) << "no key at frame 40";
      EXPECT_EQ(head.keys()[at].value, bank["sliders"][s]["rangeMax"].get<double>());
      const std::string strangers = c.stranger ? std::string(c.stranger) + "/" + BELOW_HEAD[s] : "";
      if (c.stranger && session->host().scene().findChannel(strangers)) {
        EXPECT_LT(curve(*session, strangers).find(time), 0) << strangers << " was keyed";
      }
    }
  }
}

}  // namespace
