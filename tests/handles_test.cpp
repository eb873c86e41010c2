// The handle numbering: the host's decoder names each index as the module
// numbers it, with and without the options that add handles, back and
// forth; a missing handle is an empty answer; and the mouse finds each
// panel handle at its title icon whatever else the bank shows.
#include "simhost/host/handles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "bank/binding.h"
#include "fixture.h"
#include "handle_points.h"
#include "overlay/handles.h"
#include "simhost/host/mouse.h"

namespace {

using simhost::Handle;
using simhost::HandleMap;
using simhost::PanelPart;
using simhost::SliderHandle;
using simhost::SliderPart;
using simhost::ToolPart;

constexpr uint32_t POSE_KEY = sliders::BANK_POSE_KEY;
constexpr uint32_t POSE_TOOLS = sliders::BANK_POSE_TOOLS;
// The rows setting is a code shifted into its own field of the flags; the 2 is that code, not a
// count of rows.
constexpr uint32_t ROWS_8 = 2u << sliders::BANK_ROWS_SHIFT;
constexpr uint32_t ROWS_FIT = sliders::BANK_ROWS_FIT << sliders::BANK_ROWS_SHIFT;

// Gives every kind of handle its own prefix, so a panel part and a tool part with the same number
// never compare equal. The last line takes whatever is left for a ToolPart and std::get throws if
// it is not, so a new kind of handle needs its branch above it.
std::string describe(const std::optional<Handle> &handle) {
  if (!handle) return "none";
  if (const auto *s = std::get_if<SliderHandle>(&*handle))
    return "slider " + std::to_string(s->slider) + " part " +
           std::to_string(static_cast<int>(s->part));
  if (const auto *p = std::get_if<PanelPart>(&*handle))
    return "panel " + std::to_string(static_cast<int>(*p));
  if (std::holds_alternative<simhost::ScrollPart>(*handle)) return "scroll thumb";
  return "tool " + std::to_string(static_cast<int>(std::get<ToolPart>(*handle)));
}

// The numbering written out: index -> what it is, for two sliders.
TEST(HandleMap, NamesEachIndexInBlockOrderWithEachOptionsHandlesAppended) {
  // A slider's handles lie at 3 * slider + part, so the next-key handle of slider 1 is 3 * 1 + 2 =
  // 5 and the panel block starts at 6.
  const Handle knob0 = SliderHandle{0, SliderPart::Knob};
  const Handle next1 = SliderHandle{1, SliderPart::NextKey};
  // Two sliders give 6 handles and the panel 4; the pose key adds 1, the tool row 3 and the scroll
  // thumb 1, so everything together makes 15. Each case also lists the index just past its end,
  // where one handle too many would show up.
  struct Case {
    const char *name;
    uint32_t flags;
    int count;
    std::vector<std::pair<int, std::optional<Handle>>> at;
  } cases[] = {
      {"no option",
       0,
       10,
       {{0, knob0},
        {5, next1},
        {6, PanelPart::Resize},
        {7, PanelPart::Move},
        {8, PanelPart::Collapse},
        {9, PanelPart::Graph},
        {10, std::nullopt},
        {-1, std::nullopt}}},
      {"pose key", POSE_KEY, 11, {{9, PanelPart::Graph}, {10, PanelPart::PoseKey}, {11, {}}}},
      {"pose tools",
       POSE_TOOLS,
       13,
       {{9, PanelPart::Graph},
        {10, ToolPart::Copy},
        {11, ToolPart::Paste},
        {12, ToolPart::Tween},
        {13, std::nullopt}}},
      {"both",
       POSE_KEY | POSE_TOOLS,
       14,
       {{10, PanelPart::PoseKey}, {11, ToolPart::Copy}, {13, ToolPart::Tween}, {14, {}}}},
      {"rows", ROWS_FIT, 11, {{9, PanelPart::Graph}, {10, simhost::ScrollPart::Thumb}, {11, {}}}},
      {"rows after the tool row",
       POSE_KEY | POSE_TOOLS | ROWS_8,
       15,
       {{13, ToolPart::Tween}, {14, simhost::ScrollPart::Thumb}, {15, {}}}},
      {"a rows setting without a name", 7u << sliders::BANK_ROWS_SHIFT, 10, {{10, {}}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const HandleMap map(2, c.flags);
    EXPECT_EQ(map.count(), c.count);
    for (const auto &[index, what] : c.at) {
      EXPECT_EQ(describe(map.at(index)), describe(what)) << "handle " << index;
      if (what) {
        EXPECT_EQ(map.indexOf(*what), index) << describe(what);
      }
    }
  }
}

TEST(HandleMap, AHandleTheBankDoesNotOfferHasNoIndex) {
  const HandleMap plain(2, 0);
  // Two of these belong to options that are off, two to sliders just outside 0 .. 1, and the last
  // is a panel part number that has no handle.
  for (const Handle &missing :
       {Handle{PanelPart::PoseKey}, Handle{ToolPart::Tween},
        Handle{SliderHandle{2, SliderPart::Knob}}, Handle{SliderHandle{-1, SliderPart::Knob}},
        Handle{static_cast<PanelPart>(7)}})
    EXPECT_EQ(plain.indexOf(missing), std::nullopt) << describe(missing);
  // Without sliders the panel block moves down to 0 and its 4 handles are followed by the tool row
  // at 4, which makes 4 + 3 = 7.
  const HandleMap empty(0, POSE_TOOLS);
  EXPECT_EQ(empty.count(), 7);
  EXPECT_EQ(empty.indexOf(PanelPart::Resize), 0);
  EXPECT_EQ(empty.indexOf(ToolPart::Copy), 4);
}

TEST(HandleMap, ACollapsedBankShowsOnlyItsTitleStripsHandles) {
  // The third argument marks the bank as collapsed. The tool row then counts as hidden although
  // its option is on, while the pose key stays shown because it sits in the title strip.
  const HandleMap collapsed(2, POSE_KEY | POSE_TOOLS, true);
  EXPECT_FALSE(collapsed.shown(SliderHandle{1, SliderPart::PrevKey}));
  EXPECT_FALSE(collapsed.shown(ToolPart::Paste));
  EXPECT_TRUE(collapsed.shown(PanelPart::Collapse));
  EXPECT_TRUE(collapsed.shown(PanelPart::PoseKey));
  const HandleMap expanded(2, POSE_KEY | POSE_TOOLS);
  EXPECT_TRUE(expanded.shown(SliderHandle{1, SliderPart::PrevKey}));
  EXPECT_TRUE(expanded.shown(ToolPart::Paste));
  EXPECT_FALSE(HandleMap(2, 0).shown(ToolPart::Paste));  // not offered at all
}

// Rows 1 .. 2 of four shown: the others' handles are hidden, the thumb shows
// while the bank is expanded.
TEST(HandleMap, AScrollingBankShowsOnlyTheRowsItDraws) {
  // The fourth argument gives the rows drawn, and the slider handles are judged by it; the thumb
  // depends on the rows setting and on the bank being expanded.
  const HandleMap scrolled(4, ROWS_8 | (1u << sliders::BANK_FIRST_ROW_SHIFT), false, {1, 2});
  for (int s = 0; s < 4; ++s)
    EXPECT_EQ(scrolled.shown(SliderHandle{s, SliderPart::NextKey}), s == 1 || s == 2) << s;
  EXPECT_TRUE(scrolled.shown(simhost::ScrollPart::Thumb));
  EXPECT_TRUE(scrolled.shown(PanelPart::Resize));
  EXPECT_FALSE(HandleMap(4, ROWS_8, true, {0, 2}).shown(simhost::ScrollPart::Thumb));
  // Without a rows setting the range is ignored, so row 0 is shown although the range starts at 1.
  EXPECT_TRUE(HandleMap(4, 0, false, {1, 2}).shown(SliderHandle{0, SliderPart::Knob}));  // all
}

class HandlesThroughTheModule : public fixture::ModuleTest {
 protected:
  // Removes earlier banks first so that the new one is instance 0, the number the tests pass to
  // handleMap and panelPoint. It takes at most 3 sliders, one for each path listed.
  sliders::SliderBank *bankOf(int sliders, uint32_t flags) {
    host.destroyAllInstances();
    sliders::SliderBank *bank = newBank();
    scene().addObject("Cube");
    const char *paths[] = {"Cube/Position.X", "Cube/Position.Y", "Cube/Position.Z"};
    for (int s = 0; s < sliders; ++s) sliders::addChannel(bank, channel(paths[s]));
    bank->flags |= flags;
    bank->x = 40;
    bank->y = 60;
    bank->width = 300;
    mouse.redrawAll();
    return bank;
  }

  simhost::Mouse mouse{host};
};

// The module's own unit and the host's decoder agree on every handle.
TEST_F(HandlesThroughTheModule, TheDecoderAndTheModuleNameEveryHandleAlike) {
  for (int sliders : {0, 3})
    for (uint32_t flags :
         {0u, POSE_KEY, POSE_TOOLS, POSE_KEY | POSE_TOOLS, ROWS_FIT | POSE_TOOLS}) {
      SCOPED_TRACE("sliders " + std::to_string(sliders) + " flags " + std::to_string(flags));
      sliders::SliderBank *bank = bankOf(sliders, flags);
      const HandleMap map = simhost::handleMap(host, 0);
      ToolEvent event{};
      ASSERT_EQ(host.instance(0).overlay.count(bank, &event), map.count());
      for (int i = 0; i < map.count(); ++i) {
        sliders::HandleInfo info{};
        ASSERT_TRUE(sliders::describeHandle(*bank, i, &info)) << i;
        EXPECT_EQ(sliders::handleIndex(*bank, info), i);
        const std::optional<Handle> what = map.at(i);
        ASSERT_TRUE(what) << i;
        std::string module;
        // The module describes a handle by block and part. The casts carry its part numbers
        // straight into the host's enums, so the comparison also fails when the two sides order
        // their parts differently. The default case stands for the tool row.
        switch (info.block) {
          case sliders::HANDLE_BLOCK_SLIDERS:
            module = describe(SliderHandle{info.slider, static_cast<SliderPart>(info.part)});
            break;
          case sliders::HANDLE_BLOCK_PANEL:
            module = describe(static_cast<PanelPart>(info.part));
            break;
          case sliders::HANDLE_BLOCK_POSE_KEY:
            module = describe(PanelPart::PoseKey);
            break;
          case sliders::HANDLE_BLOCK_SCROLL: module = describe(simhost::ScrollPart::Thumb); break;
          default: module = describe(static_cast<ToolPart>(info.part)); break;
        }
        EXPECT_EQ(describe(what), module) << "handle " << i;
      }
      sliders::HandleInfo none{};
      EXPECT_FALSE(sliders::describeHandle(*bank, map.count(), &none));
    }
}

// Each panel handle lies at the centre of its title icon, the tool row and
// pose key shown or not: the resize button at x + width - 8, y + 8.
TEST_F(HandlesThroughTheModule, TheMouseFindsEachPanelHandleAtItsTitleIcon) {
  // The distance runs from the panel's right edge to the icon's left edge, and the check adds 8 to
  // reach the centre: resize lies at 40 + 300 - 16 + 8 = 332, the pose key at 340 - 64 + 8 = 284.
  struct Icon {
    PanelPart part;
    double fromRight;
  } icons[] = {{PanelPart::Resize, 16},
               {PanelPart::Collapse, 32},
               {PanelPart::Graph, 48},
               {PanelPart::PoseKey, 64}};
  // The pose key is on in every set because the icon table asks for its handle, and panelPoint
  // fails the test for a handle that is not offered.
  for (uint32_t flags : {POSE_KEY, POSE_KEY | POSE_TOOLS, POSE_KEY | POSE_TOOLS | ROWS_8}) {
    SCOPED_TRACE(flags);
    bankOf(3, flags);
    for (const Icon &icon : icons) {
      const simhost::WindowPoint at = fixture::panelPoint(mouse, host, 0, 0, icon.part);
      EXPECT_NEAR(at.x, 40 + 300 - icon.fromRight + 8, 1e-6) << static_cast<int>(icon.part);
      EXPECT_NEAR(at.y, 60 + 8, 1e-6);
    }
    const simhost::WindowPoint move = fixture::panelPoint(mouse, host, 0, 0, PanelPart::Move);
    EXPECT_NEAR(move.x, 48, 1e-6);
  }
}

}  // namespace
