// A time event changes what a bank shows (its sliders' values) and its
// time, never what it stores: the block saved right after a time event and
// the redraw that follows is the block saved right before. Driven through
// the host's panel, mouse and time, as a user and the host would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "handle_points.h"
#include "simhost/host/mouse.h"
#include "simhost/host/panels.h"
#include "simhost/scene/savestate.h"

namespace {

using simhost::PanelPart;
using simhost::ValueStream;
namespace user = simhost::user;

constexpr int VIEW = 0;

class TimeEventTest : public fixture::ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    const ItemId head = scene().addObject("Head");
    scene().addBone(head, "Jaw");
    const GroupId morphs = scene().addGroup(scene().itemGroup(head), "MorphGroup");
    scene().addChannel(morphs, "Smile", CHANNEL_TYPE_PERCENT);
    curve("Head/Jaw/Rotation.P").set(0, 0.1);
    curve("Head/Jaw/Rotation.P").set(1, 0.8);
    curve("Head/MorphGroup/Smile").set(0.5, 0.6);
    ASSERT_EQ(host.createInstance(), 0);
    mouse.redrawAll();
  }

  simhost::Envelope &curve(const std::string &path) {
    return *scene().envelope(scene().channelEnvelope(channel(path)));
  }

  // The bank as a user sets it up: sliders, a typed label and range, the
  // animator options, a title; then widened, moved and collapsed or not.
  void setUp(bool keyMarks, bool collapsed) {
    simhost::PanelService &panels = host.panels();
    for (const char *path : {"Head/Jaw/Rotation.P", "Head/MorphGroup/Smile", "Head/Position.X"})
      panels.queue(user::Pick{"All Channels", channel(path)});
    panels.queue(user::Type{"Label", "Grin"});
    panels.queue(user::Enter{"Range Max", 250});
    panels.queue(user::Type{"Panel Name", "Face 100%"});
    panels.queue(user::Choose{"Key Marks", keyMarks ? 1 : 0});
    panels.queue(user::Choose{"Pose Key", 1});
    panels.queue(user::Choose{"Auto Key", 1});
    host.openOptions(0);
    mouse.redrawAll();
    const simhost::WindowPoint resize =
        fixture::panelPoint(mouse, host, 0, VIEW, PanelPart::Resize);
    mouse.drag(VIEW, resize, {resize.x + 60, resize.y});
    const simhost::WindowPoint move = fixture::panelPoint(mouse, host, 0, VIEW, PanelPart::Move);
    mouse.drag(VIEW, move, {move.x + 35, move.y + 20});
    if (collapsed)
      mouse.click(VIEW, fixture::panelPoint(mouse, host, 0, VIEW, PanelPart::Collapse));
  }

  ValueStream saved() {
    simhost::StreamWriter writer;
    host.handler().inst->save(host.instanceData(0), &writer.state());
    return writer.take();
  }

  simhost::Mouse mouse{host};
};

TEST_F(TimeEventTest, LeavesTheSavedBlockAsItWas) {
  struct Case {
    const char *what;
    bool keyMarks, collapsed;
    double time;
    int eventCode;
  } cases[] = {
      {"onto a key", false, false, 1, MASTER_EVENT_TIME},
      {"between keys, with key marks", true, false, 0.25, MASTER_EVENT_TIME},
      {"past every key, collapsed", true, true, 40, MASTER_EVENT_TIME},
      {"before every key, as the host re-syncs", false, false, -3, MASTER_EVENT_TIME_SYNC},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    host.destroyAllInstances();
    ASSERT_EQ(host.createInstance(), 0);
    host.setTime(0.5);
    mouse.redrawAll();
    setUp(c.keyMarks, c.collapsed);
    const auto *bank = bankAt(0);
    ASSERT_EQ(bank->count, 3);
    const double jawBefore = bank->entries[0].value;
    const ValueStream before = saved();

    host.setTime(c.time, c.eventCode);
    mouse.redrawAll();

    EXPECT_EQ(saved(), before);
    // The event reached the bank: its time and the values it shows moved.
    EXPECT_EQ(bank->evalTime, c.time);
    EXPECT_NE(bank->entries[0].value, jawBefore);
    EXPECT_EQ(bank->entries[0].value, curve("Head/Jaw/Rotation.P").evaluate(c.time));
  }
}

// A slider whose channel went away keeps what it stores through a time
// event that finds no channel for it.
TEST_F(TimeEventTest, LeavesAnUnboundSlidersStoredNamesAsTheyWere) {
  setUp(true, false);
  scene().deleteChannel(channel("Head/Position.X"));
  mouse.redrawAll();
  ASSERT_EQ(bankAt(0)->entries[2].channel, nullptr);
  const ValueStream before = saved();
  host.setTime(1);
  mouse.redrawAll();
  EXPECT_EQ(saved(), before);
  EXPECT_EQ(bankAt(0)->entries[2].channel, nullptr);
}

}  // namespace
