// Key marks: with BANK_KEY_MARKS each slider row shows whether its channel
// is keyed at the bank's time (filled), keyed elsewhere (outlined) or not
// animated (nothing). Banks made and drawn through the host.
#include "overlay/keymarks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank/binding.h"
#include "fixture.h"
#include "simhost/host/displaylist.h"
#include "util/alloc.h"

namespace {

using simhost::DrawCommand;
using simhost::DrawOp;
using sliders::KeyState;

const std::vector<std::string> PATHS = {"Box/Position.X", "Box/Position.Y", "Box/Position.Z"};

// Slider 0 is keyed at 1 and 2, slider 1 at 0 only, slider 2 not at all;
// the bank sits at (10.5, 20.25).
class KeyMarksTest : public fixture::ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    scene().addObject("Box");
    bank = newBank();
    for (const std::string &path : PATHS) sliders::addChannel(bank, channel(path));
    curve(0).set(1, 0.5);
    curve(0).set(2, 0.7);
    curve(1).set(0, 0.2);
    bank->x = 10.5;
    bank->y = 20.25;
    host.setTime(1);
  }

  simhost::Envelope &curve(int slider) {
    return *scene().envelope(scene().channelEnvelope(channel(PATHS[slider])));
  }

  // The calls after the last textured quad (the last key button of an
  // expanded bank): the marks, when there are any.
  std::vector<DrawCommand> marks() {
    simhost::DisplayList list = simhost::drawOverlays(host, 0);
    const auto &all = list.commands();
    std::size_t after = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i].op == DrawOp::SetTexture && all[i].texturePixels) after = i + 3;
    return {all.begin() + static_cast<long>(after), all.end()};
  }

  // Whether any call sets a mark colour.
  bool anyMarkColor() {
    simhost::DisplayList list = simhost::drawOverlays(host, 0);
    for (const DrawCommand &c : list.commands())
      if (c.op == DrawOp::SetColor && c.color[0] == 0.95f) return true;
    return false;
  }

  sliders::SliderBank *bank = nullptr;
};

TEST_F(KeyMarksTest, ReadsTheKeyStateAtTheTime) {
  struct Case {
    const char *name;
    int slider;
    double time;
    KeyState state;
  } cases[] = {
      {"a key at the time", 0, 1, KeyState::Keyed},
      {"between keys", 0, 1.5, KeyState::Animated},
      {"after the last key", 1, 4, KeyState::Animated},
      {"no key at all", 2, 1, KeyState::Static},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sliders::keyStateAt(bank->entries[c.slider], c.time), c.state);
  }
  sliders::SliderEntry unbound = bank->entries[0];
  unbound.channel = nullptr;
  EXPECT_EQ(sliders::keyStateAt(unbound, 1), KeyState::Static);
}

TEST_F(KeyMarksTest, DrawsAFilledMarkForAKeyHereAndAnOutlineForKeysElsewhere) {
  bank->flags |= sliders::BANK_KEY_MARKS;
  const std::vector<DrawCommand> drawn = marks();
  // texture off; red, one 6 x 6 quad for slider 0; light grey, four 1-pixel
  // sides for slider 1; nothing for slider 2.
  ASSERT_EQ(drawn.size(), 8u);
  EXPECT_EQ(drawn[0].op, DrawOp::SetTexture);
  EXPECT_EQ(drawn[0].textureSize, 0);
  EXPECT_EQ(drawn[1].op, DrawOp::SetColor);
  EXPECT_FLOAT_EQ(drawn[1].color[0], 0.95f);
  EXPECT_FLOAT_EQ(drawn[1].color[1], 0.25f);
  // Rows: yi 20 + 36 + 20 i; the mark spans row - 8 to row - 2, x 12 to 18.
  const DrawCommand &filled = drawn[2];
  EXPECT_EQ(filled.op, DrawOp::Quad);
  EXPECT_EQ(filled.points[0], (simhost::DrawPoint{12, 48, 0.03}));
  EXPECT_EQ(filled.points[2], (simhost::DrawPoint{18, 54, 0.03}));
  // A neutral grey, not the amber that reads as "changed but not keyed".
  EXPECT_FLOAT_EQ(drawn[3].color[0], 0.82f);
  EXPECT_FLOAT_EQ(drawn[3].color[1], 0.82f);
  EXPECT_FLOAT_EQ(drawn[3].color[2], 0.82f);
  const simhost::DrawPoint outline[4][2] = {{{12, 68, 0.03}, {18, 69, 0.03}},
                                            {{12, 73, 0.03}, {18, 74, 0.03}},
                                            {{12, 69, 0.03}, {13, 73, 0.03}},
                                            {{17, 69, 0.03}, {18, 73, 0.03}}};
  for (int side = 0; side < 4; ++side) {
    SCOPED_TRACE(side);
    EXPECT_EQ(drawn[4 + side].op, DrawOp::Quad);
    EXPECT_EQ(drawn[4 + side].points[0], outline[side][0]);
    EXPECT_EQ(drawn[4 + side].points[2], outline[side][1]);
  }
}

TEST_F(KeyMarksTest, MarksFollowTheTimeAndAreLeftOutWhenOffOrCollapsed) {
  bank->flags |= sliders::BANK_KEY_MARKS;
  host.setTime(1.5);  // between slider 0's keys: both outlined
  EXPECT_EQ(marks().size(), 11u);
  const long before = sliders::allocationCount();
  simhost::drawOverlays(host, 0);
  EXPECT_EQ(sliders::allocationCount(), before);

  bank->collapsed = 1;
  EXPECT_FALSE(anyMarkColor());
  bank->collapsed = 0;
  bank->flags &= ~sliders::BANK_KEY_MARKS;
  EXPECT_TRUE(marks().empty());
  EXPECT_FALSE(anyMarkColor());
}

}  // namespace
