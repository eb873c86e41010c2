// The animator options at the foot of the configuration panel: four
// pop-downs, each bound to one bit of the bank's flags, driven through the
// host's panel service as a user would.
#include "panel/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "panel_fixture.h"

namespace {

using simhost::Control;
using simhost::Panel;
using simhost::PanelAction;
namespace user = simhost::user;
using sliders::BANK_AUTOKEY;
using sliders::BANK_KEY_MARKS;
using sliders::BANK_POSE_KEY;
using sliders::BANK_UNCLAMPED;

class OptionsTest : public fixture::PanelTest {};

TEST_F(OptionsTest, SixPopDownsStackBelowTheOtherControlsShowingTheDefaults) {
  struct Expected {
    const char *label;
    std::vector<std::string> items;
    ControlEventFunc event;
  } expected[] = {
      {"Auto Key", {"On", "Off"}, sliders::onAutoKeyOption},
      {"Range", {"Clamped", "Unclamped"}, sliders::onRangeOption},
      {"Key Marks", {"Off", "On"}, sliders::onKeyMarksOption},
      {"Pose Key", {"Off", "On"}, sliders::onPoseKeyOption},
      {"Pose Tools", {"Off", "On"}, sliders::onPoseToolsOption},
      {"Rows", {"All", "Fit", "8", "12", "16", "24", "32"}, sliders::onRowsOption},
  };
  runPanel();
  Panel &p = lastPanel();
  ASSERT_EQ(p.controls.size(), 22u);  // "Value" and the two set-up buttons follow (pose_tools_test)
  auto c = [&](int n) -> const Control & { return *p.controls[n - 1]; };
  const int xc = c(3).x + c(3).width + 4;
  int top = 0;
  for (int n = 1; n <= 13; ++n) top = std::max(top, c(n).y + c(n).height);
  for (int i = 0; i < 6; ++i) {
    const Control &option = c(14 + i);
    SCOPED_TRACE(expected[i].label);
    EXPECT_EQ(option.typeName, "PopDownControl");
    EXPECT_EQ(option.label, expected[i].label);
    ASSERT_EQ(option.items.size(), expected[i].items.size());
    for (std::size_t item = 0; item < option.items.size(); ++item)
      EXPECT_EQ(option.items[item].name, expected[i].items[item]);
    EXPECT_EQ(option.event, expected[i].event);
    EXPECT_EQ(option.userData, bank);
    EXPECT_EQ(option.integer, 0);  // the first item is the default
    EXPECT_EQ(option.x, xc - option.labelWidth);
    EXPECT_EQ(option.y, top);
    top += option.height;
  }
  EXPECT_TRUE(panels().faults.empty()) << panels().faults[0];
}

TEST_F(OptionsTest, EachPopDownShowsAndSetsItsBitAndLeavesTheOthers) {
  struct Case {
    const char *control;
    uint32_t bit;
    int itemWithBit;
  } cases[] = {
      {"Auto Key", BANK_AUTOKEY, 0},
      {"Range", BANK_UNCLAMPED, 1},
      {"Key Marks", BANK_KEY_MARKS, 1},
      {"Pose Key", BANK_POSE_KEY, 1},
  };
  constexpr uint32_t UNNAMED = 0x40000000u;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.control);
    for (uint32_t others : {0u, ~c.bit}) {
      bank->flags = (others | UNNAMED) & ~c.bit;
      intptr_t shown = -1;
      runPanel({user::Inspect{[&](Panel &p) { shown = p.control(c.control).integer; }},
                user::Choose{c.control, c.itemWithBit}});
      EXPECT_EQ(shown, 1 - c.itemWithBit);
      EXPECT_EQ(bank->flags, (others | UNNAMED) | c.bit);

      runPanel({user::Inspect{[&](Panel &p) { shown = p.control(c.control).integer; }},
                user::Choose{c.control, 1 - c.itemWithBit}});
      EXPECT_EQ(shown, c.itemWithBit);
      EXPECT_EQ(bank->flags, (others | UNNAMED) & ~c.bit);
    }
  }
}

TEST_F(OptionsTest, AValueNamingNoItemChangesNothing) {
  bank->flags = BANK_AUTOKEY | BANK_KEY_MARKS;
  runPanel({user::Inspect{[&](Panel &p) {
    Control &marks = p.control("Key Marks");
    for (intptr_t value : {-1, 2, 15}) {
      marks.integer = value;
      sliders::onKeyMarksOption(&marks.record, bank);
      EXPECT_EQ(bank->flags, BANK_AUTOKEY | BANK_KEY_MARKS);
    }
  }}});
}

TEST_F(OptionsTest, AFailingOptionControlGivesYowAndLeavesTheBankAlone) {
  const auto before = snapshot();
  for (int n = 14; n <= 22; ++n) {  // the options, "Value" and the set-up buttons
    SCOPED_TRACE(n);
    panels().failControlAt(n);
    EXPECT_STREQ(runPanel(), "Yow!");
    EXPECT_EQ(lastPanel().controls.size(), static_cast<std::size_t>(n - 1));
    EXPECT_EQ(panels().livePanels(), 0);
    EXPECT_TRUE(snapshot() == before);
  }
}

}  // namespace
