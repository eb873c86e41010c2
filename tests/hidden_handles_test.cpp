// A collapsed bank's hidden rows and tool row: their handles are still
// counted and placed, but a press on one does nothing (no key, no command,
// no selection, no copy) until the bank is expanded again; and the collapse
// button's latch is never stored with the bank.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank/binding.h"
#include "bank/clipboard.h"
#include "fixture.h"
#include "handle_points.h"
#include "simhost/host/mouse.h"
#include "simhost/host/scenefile.h"

namespace {

using simhost::Handle;
using simhost::PanelPart;
using simhost::SliderHandle;
using simhost::SliderPart;
using simhost::ToolPart;

constexpr int VIEW = 0;
constexpr double BANK_X = 40, BANK_Y = 60, BANK_WIDTH = 400;
constexpr double TIME = 0.5;  // between every channel's keys at 0 and 1

class HiddenHandlesTest : public fixture::ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    scene().addObject("Cube");
    for (const char *path : {"Cube/Position.X", "Cube/Position.Y"}) {
      simhost::Envelope &curve = *scene().envelope(scene().channelEnvelope(channel(path)));
      curve.set(0, 0.2);
      curve.set(1, 0.8);
    }
    bank = newBank();
    sliders::addChannel(bank, channel("Cube/Position.X"));
    sliders::addChannel(bank, channel("Cube/Position.Y"));
    bank->flags |= sliders::BANK_POSE_TOOLS;
    bank->x = BANK_X;
    bank->y = BANK_Y;
    bank->width = BANK_WIDTH;
    bank->selected = 1;
    host.setTime(TIME);
    sliders::clearPoseClipboard();
    mouse.redrawAll();
  }
  void TearDown() override {
    sliders::clearPoseClipboard();
    ModuleTest::TearDown();
  }

  void clickCollapse() {
    mouse.click(VIEW, fixture::panelPoint(mouse, host, 0, VIEW, PanelPart::Collapse));
  }

  // What a press may change: the scene file, the host's commands, the
  // selection and the pose clipboard.
  struct Trace {
    std::string file;
    std::size_t commands;
    int selected, remembered;
    bool operator==(const Trace &) const = default;
  };
  Trace trace() {
    return {simhost::saveScene(host), host.commands.size(), bank->selected,
            sliders::rememberedCount()};
  }

  // Presses at the handle's place, drags by dx and releases; the press
  // must take that very handle.
  void press(const Handle &what, double dx) {
    const simhost::WindowPoint at = fixture::pointOf(mouse, host, 0, VIEW, what);
    ASSERT_EQ(mouse.press(VIEW, at.x, at.y), simhost::Grab::Handle);
    EXPECT_EQ(mouse.grabbedHandle(), simhost::handleMap(host, 0).indexOf(what));
    mouse.dragTo(at.x + dx, at.y);
    mouse.release();
  }

  sliders::SliderBank *bank = nullptr;
  simhost::Mouse mouse{host};
};

struct Press {
  const char *name;
  Handle what;
  double dx;
};

// In the order that lets each act when shown: the copy before the paste,
// the key buttons (which move the time) last.
const std::vector<Press> &rowPresses() {
  static const std::vector<Press> presses{
      {"copy", ToolPart::Copy, 0},
      {"paste", ToolPart::Paste, 0},
      {"knob 0", SliderHandle{0, SliderPart::Knob}, 30},
      {"knob 1", SliderHandle{1, SliderPart::Knob}, -30},
      {"tween", ToolPart::Tween, 40},
      {"previous key 0", SliderHandle{0, SliderPart::PrevKey}, 0},
      {"next key 1", SliderHandle{1, SliderPart::NextKey}, 0},
  };
  return presses;
}

TEST_F(HiddenHandlesTest, CollapsedAPressOnARowOrTheToolRowDoesNothingExpandedItActs) {
  ToolEvent event{};
  const int handles = host.instance(0).overlay.count(bank, &event);
  clickCollapse();
  ASSERT_EQ(bank->collapsed, 1);
  EXPECT_EQ(host.instance(0).overlay.count(bank, &event), handles);  // still counted
  for (const Press &p : rowPresses()) {
    SCOPED_TRACE(std::string("collapsed: ") + p.name);
    const Trace before = trace();
    press(p.what, p.dx);
    EXPECT_EQ(trace(), before);
  }
  clickCollapse();
  ASSERT_EQ(bank->collapsed, 0);
  for (const Press &p : rowPresses()) {
    SCOPED_TRACE(std::string("expanded: ") + p.name);
    host.setTime(TIME);
    mouse.redrawAll();
    const Trace before = trace();
    press(p.what, p.dx);
    EXPECT_NE(trace(), before);
  }
}

// The latch only lasts the press: a click on the title strip after a
// collapse changes nothing that is saved.
TEST_F(HiddenHandlesTest, TheCollapseLatchIsNeverStored) {
  clickCollapse();
  EXPECT_EQ(bank->flags & sliders::BANK_COLLAPSE_LATCH, 0u);
  const std::string collapsed = simhost::saveScene(host);
  EXPECT_EQ(mouse.click(VIEW, {BANK_X + 100, BANK_Y + 8}), simhost::Grab::Panel);
  EXPECT_EQ(simhost::saveScene(host), collapsed);
}

}  // namespace
