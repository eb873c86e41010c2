// The animator options at the foot of the configuration panel: pop-downs,
// each bound to bits or a field of the bank's flags, driven through the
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
using sliders::BANK_KEY_CHANGED;
using sliders::BANK_KEY_MARKS;
using sliders::BANK_MULTI_SELECT;
using sliders::BANK_POSE_KEY;
using sliders::BANK_POSE_TOOLS;
using sliders::BANK_PREVIEW;
using sliders::BANK_SYMMETRY;
using sliders::BANK_UNCLAMPED;

// Checks the option pop-downs in both directions: which item a control shows for given flags, and
// which flags remain once an item is chosen. A test writes bank->flags directly, then runPanel
// builds the panel from them, plays the queued actions and closes it. Layout is read from
// lastPanel() after the close, while shown values are captured by an Inspect action during the
// run. The failure test compares byte copies of the bank taken before and after.
class OptionsTest : public fixture::PanelTest {};

TEST_F(OptionsTest, SixPopDownsStackBelowTheOtherControlsShowingTheDefaults) {
  struct Expected {
    const char *label;
    std::vector<std::string> items;
    ControlEventFunc event;
  } expected[] = {
      {"Auto Key", {"On", "Off", "Preview"}, sliders::onAutoKeyOption},
      {"Range", {"Clamped", "Unclamped"}, sliders::onRangeOption},
      {"Key Marks", {"Off", "On"}, sliders::onKeyMarksOption},
      {"Pose Key", {"Off", "On"}, sliders::onPoseKeyOption},
      {"Pose Tools", {"Off", "On"}, sliders::onPoseToolsOption},
      {"Rows", {"All", "Fit", "8", "12", "16", "24", "32"}, sliders::onRowsOption},
  };
  runPanel();
  Panel &p = lastPanel();
  // "Value" and the two set-up buttons follow (pose_tools_test), then the later options
  ASSERT_EQ(p.controls.size(), 25u);
  // Controls are numbered from 1 here, so c(14) is controls[13], the first option.
  auto c = [&](int n) -> const Control & { return *p.controls[n - 1]; };
  const int xc = c(3).x + c(3).width + 4;
  int top = 0;
  // The options must clear both columns, so the stack starts at the lowest bottom edge among the
  // first thirteen controls, not just below the last one made.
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
    // Subtracting the label width makes the bodies line up at xc however long the labels are.
    EXPECT_EQ(option.x, xc - option.labelWidth);
    EXPECT_EQ(option.y, top);
    top += option.height;
  }
  // The streamed faults[0] is evaluated only when the expectation fails, so an empty list is never
  // indexed.
  EXPECT_TRUE(panels().faults.empty()) << panels().faults[0];
}

TEST_F(OptionsTest, EachPopDownShowsAndSetsItsBitAndLeavesTheOthers) {
  struct Case {
    const char *control;
    uint32_t bit;
    int itemWithBit;
  } cases[] = {
      {"Auto Key", BANK_AUTOKEY, 0},      {"Range", BANK_UNCLAMPED, 1},
      {"Key Marks", BANK_KEY_MARKS, 1},   {"Pose Key", BANK_POSE_KEY, 1},
      {"Pose Tools", BANK_POSE_TOOLS, 1}, {"Multi-Select", BANK_MULTI_SELECT, 1},
      {"Symmetry", BANK_SYMMETRY, 1},     {"Key", BANK_KEY_CHANGED, 1},
  };
  // This bit is set in both rounds, so even with others at 0 the handler has a foreign bit to
  // preserve.
  constexpr uint32_t UNNAMED = 0x40000000u;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.control);
    // BANK_PREVIEW is Auto Key's third item (AutoKeyPreviewIsAThirdItem).
    const uint32_t sameOption = c.bit == BANK_AUTOKEY ? BANK_PREVIEW : 0;
    // The first round has the other bits clear, the second has them set. Auto Key leaves out
    // BANK_PREVIEW, because with BANK_AUTOKEY clear that bit would show item 2 where the check
    // below expects item 1.
    for (uint32_t others : {0u, ~c.bit & ~sameOption}) {
      bank->flags = (others | UNNAMED) & ~c.bit;
      intptr_t shown = -1;
      // Inspect is queued before Choose, so shown holds the item derived from the flags as they
      // stood at opening.
      runPanel({user::Inspect{[&](Panel &p) { shown = p.control(c.control).integer; }},
                user::Choose{c.control, c.itemWithBit}});
      // Both items concerned are 0 and 1, so 1 - itemWithBit is the one without the bit: for Auto
      // Key 1 - 0 = 1, "Off"; for Range 1 - 1 = 0, "Clamped".
      EXPECT_EQ(shown, 1 - c.itemWithBit);
      EXPECT_EQ(bank->flags, (others | UNNAMED) | c.bit);

      // Starts from the flags the first run left, so the bit is now set and choosing the opposite
      // item must clear it.
      runPanel({user::Inspect{[&](Panel &p) { shown = p.control(c.control).integer; }},
                user::Choose{c.control, 1 - c.itemWithBit}});
      EXPECT_EQ(shown, c.itemWithBit);
      EXPECT_EQ(bank->flags, (others | UNNAMED) & ~c.bit);
    }
  }
}

// The three later options stand beside the first three, in their rows.
TEST_F(OptionsTest, TheLaterThreePopDownsStandBesideTheFirstThree) {
  runPanel();
  Panel &p = lastPanel();
  const char *later[] = {"Multi-Select", "Symmetry", "Key"};
  const char *beside[] = {"Auto Key", "Range", "Key Marks"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(later[i]);
    const Control &option = p.control(later[i]);
    EXPECT_EQ(option.number, 23 + i);
    EXPECT_EQ(option.y, p.control(beside[i]).y);
    // Compares body edges rather than x, since label widths may differ; the three bodies share one
    // column, 290 to the right of the first column's bodies.
    EXPECT_EQ(option.x + option.labelWidth,
              p.control(beside[0]).x + p.control(beside[0]).labelWidth + 290);
    EXPECT_EQ(option.integer, 0);
  }
}

// "Preview" is Auto Key's third item: its own bit with BANK_AUTOKEY clear.
// A block with both bits shows "On", which wins.
TEST_F(OptionsTest, AutoKeyPreviewIsAThirdItem) {
  struct Case {
    uint32_t before;
    intptr_t shown;
    int chosen;
    uint32_t after;
  } cases[] = {
      {BANK_AUTOKEY, 0, 2, BANK_PREVIEW},
      {BANK_PREVIEW, 2, 1, 0},
      {BANK_AUTOKEY | BANK_PREVIEW, 0, 0, BANK_AUTOKEY},
      {0, 1, 2, BANK_PREVIEW},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.before);
    // BANK_KEY_MARKS goes along as a bit that Auto Key must not touch.
    bank->flags = c.before | BANK_KEY_MARKS;
    // -1 is no item, so an Inspect that never ran fails the check instead of passing by chance.
    intptr_t shown = -1;
    runPanel({user::Inspect{[&](Panel &p) { shown = p.control("Auto Key").integer; }},
              user::Choose{"Auto Key", c.chosen}});
    EXPECT_EQ(shown, c.shown);
    // Choosing an item settles both bits: from BANK_AUTOKEY | BANK_PREVIEW, choosing "On" again
    // leaves only BANK_AUTOKEY.
    EXPECT_EQ(bank->flags, c.after | BANK_KEY_MARKS);
  }
}

TEST_F(OptionsTest, AValueNamingNoItemChangesNothing) {
  bank->flags = BANK_AUTOKEY | BANK_KEY_MARKS;
  runPanel({user::Inspect{[&](Panel &p) {
    Control &marks = p.control("Key Marks");
    // Key Marks has items 0 and 1, so these values lie just below, just above and well above its
    // range. The handler is called directly on the open control's record.
    for (intptr_t value : {-1, 2, 15}) {
      marks.integer = value;
      sliders::onKeyMarksOption(&marks.record, bank);
      EXPECT_EQ(bank->flags, BANK_AUTOKEY | BANK_KEY_MARKS);
    }
  }}});
}

TEST_F(OptionsTest, AFailingOptionControlGivesYowAndLeavesTheBankAlone) {
  const auto before = snapshot();
  for (int n = 14; n <= 25; ++n) {  // the options, "Value", the set-up buttons, the later options
    SCOPED_TRACE(n);
    panels().failControlAt(n);
    EXPECT_STREQ(runPanel(), "Yow!");
    // The control that fails is not counted: with n = 14 the thirteen before it exist. Building
    // must stop there, and the partial panel must still be destroyed.
    EXPECT_EQ(lastPanel().controls.size(), static_cast<std::size_t>(n - 1));
    EXPECT_EQ(panels().livePanels(), 0);
    EXPECT_TRUE(snapshot() == before);
  }
}

}  // namespace
