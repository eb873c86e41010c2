// The pose key: with BANK_POSE_KEY the title strip shows one more button
// and the overlay one more handle, whose click keys every bound slider.
// Driven through the host's mouse and display lists.
#include "bank/keying.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bank/binding.h"
#include "fixture.h"
#include "handle_points.h"
#include "overlay/icons.h"
#include "simhost/host/displaylist.h"
#include "simhost/host/mouse.h"
#include "util/text.h"

namespace {

using simhost::Grab;
using simhost::PanelPart;
using simhost::WindowPoint;
using sliders::BANK_POSE_KEY;
using sliders::SliderBank;

constexpr int VIEW = 0;
constexpr double BANK_X = 40, BANK_Y = 60, BANK_WIDTH = 300;
const std::vector<std::string> PATHS = {"Cube/Position.X", "Cube/Position.Y", "Cube/Position.Z"};

class PoseKeyTest : public fixture::ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    scene().addObject("Cube");
    bank = newBank();
    for (const std::string &path : PATHS) sliders::addChannel(bank, channel(path));
    for (int i = 0; i < 3; ++i) bank->entries[i].rangeMax = 1;
    bank->x = BANK_X;
    bank->y = BANK_Y;
    bank->width = BANK_WIDTH;
    mouse.redrawAll();
  }

  simhost::Envelope &curve(int slider) {
    return *scene().envelope(scene().channelEnvelope(channel(PATHS[slider])));
  }

  OverlayFuncs &overlay() { return host.instance(0).overlay; }

  // Turns the option on or off and redraws, as the host does after the panel.
  void setPoseKey(bool on) {
    bank->flags = on ? bank->flags | BANK_POSE_KEY : bank->flags & ~BANK_POSE_KEY;
    mouse.redrawAll();
  }

  SliderBank *bank = nullptr;
  simhost::Mouse mouse{host};
};

TEST_F(PoseKeyTest, OffersItsHandleAfterThePanelHandlesOnlyWithTheOption) {
  ToolEvent event{};
  event.view = VIEW;
  double pos[3] = {7, 7, 7};
  EXPECT_EQ(overlay().count(bank, &event), 13);
  EXPECT_EQ(overlay().handle(bank, &event, 13, pos), -1);
  EXPECT_EQ(pos[0], 7);

  setPoseKey(true);
  EXPECT_EQ(overlay().count(bank, &event), 14);
  ASSERT_EQ(overlay().handle(bank, &event, 13, pos), 14);
  double window[3] = {0, 0, 0};
  host.viewports().project(VIEW, pos, window);
  EXPECT_NEAR(window[0], BANK_X + BANK_WIDTH - 56, 1e-6);  // centre of the icon left of the graph's
  EXPECT_NEAR(window[1], BANK_Y + 8, 1e-6);
  EXPECT_EQ(overlay().handle(bank, &event, 14, pos), -1);
  // The panel handles keep their numbers and places.
  WindowPoint graph = fixture::panelPoint(mouse, host, 0, VIEW, PanelPart::Graph);
  EXPECT_NEAR(graph.x, BANK_X + BANK_WIDTH - 40, 1e-6);
}

// Slider 0 has a key at the time, slider 1 keys elsewhere only, slider 2
// none at all; auto-key is off, which the pose key ignores. Values left in
// the sliders are not what is keyed: the channels' values at the time are.
TEST_F(PoseKeyTest, AClickKeysEveryBoundSliderAtTheTimeWithItsValueAndNothingElse) {
  curve(0).set(1, 0.1);
  curve(0).set(3, 0.9);
  curve(1).set(0, 0.4);
  host.setTime(1);
  setPoseKey(true);
  bank->flags &= ~sliders::BANK_AUTOKEY;
  const double values[3] = {0.1, 0.4, 0};
  for (int i = 0; i < 3; ++i) bank->entries[i].value = 0.7;
  const uint32_t flags = bank->flags;
  bank->dirty = 0;

  EXPECT_EQ(mouse.click(VIEW, fixture::panelPoint(mouse, host, 0, VIEW, PanelPart::PoseKey)),
            Grab::Handle);

  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_GE(curve(i).find(1), 0);
    EXPECT_EQ(curve(i).keys()[curve(i).find(1)].value, values[i]);
    EXPECT_EQ(bank->entries[i].value, values[i]);
  }
  EXPECT_EQ(curve(0).keys().size(), 2u);  // the key there changed, the other stayed
  EXPECT_EQ(curve(0).keys()[1].value, 0.9);
  EXPECT_EQ(curve(1).keys().size(), 2u);
  EXPECT_EQ(curve(2).keys().size(), 1u);
  EXPECT_EQ(bank->dirty, 1);
  EXPECT_EQ(bank->flags, flags);
  EXPECT_EQ(bank->x, BANK_X);
  EXPECT_EQ(bank->width, BANK_WIDTH);
  EXPECT_EQ(bank->collapsed, 0);
  EXPECT_TRUE(host.commands.empty());
}

TEST_F(PoseKeyTest, HoldsValuesInTheRangeUnlessUnclampedAndSkipsWhatCannotBeKeyed) {
  struct Case {
    const char *name;
    bool unclamped;
    double value, keyed;
  } cases[] = {
      {"above the range, clamped", false, 1.5, 1},
      {"below the range, clamped", false, -0.5, 0},
      {"above the range, unclamped", true, 1.5, 1.5},
      {"inside the range", false, 0.3, 0.3},
  };
  // The channel holds the value from a key at a later time; the pose key
  // adds one at time 0.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    curve(0).clear();
    curve(0).set(5, c.value);
    bank->flags = c.unclamped ? sliders::BANK_UNCLAMPED : 0;
    EXPECT_EQ(sliders::keyPose(bank), 3);
    EXPECT_EQ(curve(0).keys().at(0).time, 0);
    EXPECT_EQ(curve(0).keys().at(0).value, c.keyed);
    EXPECT_EQ(bank->entries[0].value, c.keyed);
  }
  // An unbound slider and a value that is not finite are left alone.
  scene().deleteChannel(channel(PATHS[1]));
  curve(2).clear();
  curve(2).set(5, std::numeric_limits<double>::infinity());
  bank->flags = sliders::BANK_UNCLAMPED;
  EXPECT_EQ(sliders::keyPose(bank), 1);
  EXPECT_EQ(curve(2).keys().size(), 1u);
}

TEST_F(PoseKeyTest, WithoutTheOptionAPressOnItsPlaceDragsThePanelAndKeysNothing) {
  WindowPoint place{BANK_X + BANK_WIDTH - 56, BANK_Y + 8};
  EXPECT_EQ(mouse.drag(VIEW, place, {place.x + 10, place.y}), Grab::Panel);
  EXPECT_EQ(bank->x, BANK_X + 10);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(curve(i).keys().empty());

  // With it, the icon is no longer part of the grab area.
  setPoseKey(true);
  place.x += 10;
  EXPECT_EQ(mouse.click(VIEW, place), Grab::Handle);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(curve(i).keys().size(), 1u);
}

// The icon's quad and texture, and the title cut to end where the icon begins.
TEST_F(PoseKeyTest, DrawsItsIconLeftOfTheGraphIconAndCutsTheTitleToFit) {
  sliders::copyBounded(bank->name, std::string(60, 'W').c_str());  // 360 pixels
  auto find = [](const simhost::DisplayList &list, const unsigned char *pixels) {
    for (std::size_t i = 0; i + 2 < list.commands().size(); ++i)
      if (list.commands()[i].texturePixels == pixels) return &list.commands()[i + 2];
    return static_cast<const simhost::DrawCommand *>(nullptr);
  };
  auto title = [](const simhost::DisplayList &list) {
    for (const simhost::DrawCommand &c : list.commands())
      if (c.op == simhost::DrawOp::Text && c.justify == JUSTIFY_CENTER) return c.text;
    return std::string();
  };
  simhost::DisplayList off = simhost::drawOverlays(host, VIEW);
  EXPECT_EQ(find(off, sliders::PoseKeyIcon.pixels), nullptr);
  EXPECT_EQ(title(off), std::string(60, 'W'));

  setPoseKey(true);
  simhost::DisplayList on = simhost::drawOverlays(host, VIEW);
  const simhost::DrawCommand *quad = find(on, sliders::PoseKeyIcon.pixels);
  ASSERT_NE(quad, nullptr);
  EXPECT_EQ(quad->op, simhost::DrawOp::Quad);
  EXPECT_EQ(quad->points[0][0], BANK_X + BANK_WIDTH - 64);
  EXPECT_EQ(quad->points[0][1], BANK_Y);
  EXPECT_EQ(quad->points[2][0], BANK_X + BANK_WIDTH - 48);
  // Centred at x + 100, the text may be 2 x (300 - 64 - 100) = 272 pixels wide: 45 glyphs.
  EXPECT_EQ(title(on), std::string(45, 'W'));
  EXPECT_EQ(on.size(), off.size() + 3);  // texture, uvs, quad
}

}  // namespace
