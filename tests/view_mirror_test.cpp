// Several sliders at once in the window: a label click selects its slider
// (the highlight shows; the selection is no step), and a mirror button is
// one step named for the keys it wrote.
#include "view_fixture.h"

namespace simhost::view {
namespace {

// The fixture's bank with two mirrored morphs added, Multi-Select and Pose
// Tools on, at frame 10.
class MirrorWindowTest : public ViewTest {
 protected:
  MirrorWindowTest() {
    Scene &scene = session.host().scene();
    const GroupId morphs = scene.findGroup("Head/MorphGroup");
    for (const char *name : {"smileLeft", "smileRight"}) {
      const ChannelId channel = scene.addChannel(morphs, name, CHANNEL_TYPE_PERCENT);
      scene.envelope(scene.channelEnvelope(channel))->set(0, name[5] == 'L' ? 0.7 : 0.1);
    }
    run("panel open\npick Head/MorphGroup/smileLeft\npick Head/MorphGroup/smileRight\n"
        "multi-select on\npose-tools on\npanel close\nframe 10\n");
    reopen();
  }
  void perform(std::vector<SDL_Event> events) {
    ScriptedWindow window;
    window.add(std::move(events));
    viewer->run(window);
  }
  // A undo reads the scene back anew: the envelope is looked up each time.
  double rightAtFrame10() {
    Scene &scene = session.host().scene();
    const ChannelId right = scene.findChannel("Head/MorphGroup/smileRight");
    return scene.envelope(scene.channelEnvelope(right))->evaluate(10.0 / 30);
  }
  bool says(const std::string &text) {
    return viewer->statusText().find(text) != std::string::npos;
  }
};

TEST_F(MirrorWindowTest, ALabelClickSelectsWithoutAStepAndAMirrorIsOneNamedStep) {
  const WindowPoint label = fixture::pointOf(session.mouse(), session.host(), 0, 0, LabelHandle{2});
  perform(click(label.x, label.y));
  EXPECT_TRUE(dump()["sliders"][2]["inSelection"].get<bool>());
  EXPECT_TRUE(says("selection: MorphGroup:smileLeft added")) << viewer->statusText();
  EXPECT_EQ(viewer->history().undoable(), 0u);

  const WindowPoint mirror =
      fixture::pointOf(session.mouse(), session.host(), 0, 0, MirrorPart::LeftOntoRight);
  perform(click(mirror.x, mirror.y));
  EXPECT_DOUBLE_EQ(rightAtFrame10(), 0.7);
  EXPECT_EQ(viewer->history().undoable(), 1u);
  handle(keyDown(SDLK_z, KMOD_LCTRL));
  EXPECT_TRUE(says("undo: mirror left onto right: 1 key at frame 10")) << viewer->statusText();
  EXPECT_DOUBLE_EQ(rightAtFrame10(), 0.1);
}

}  // namespace
}  // namespace simhost::view
