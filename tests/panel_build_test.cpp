// Building, opening and closing the configuration panel through the host.
#include "panel/build.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "panel/actions.h"
#include "panel_fixture.h"
#include "simhost/host/renderer.h"

namespace {

using fixture::SLIDER_COLOR;
using fixture::TITLE_COLOR;
using simhost::Control;
using simhost::ControlType;
using simhost::Panel;
using simhost::PanelAction;
namespace user = simhost::user;

// Checks what the host recorded of a panel: its controls and their wiring, placement, initial
// contents and failure paths. runPanel queues user actions, opens the options of the bank's
// instance and returns the error text, null when there is none. The panel is destroyed by then,
// but lastPanel() still gives its recorded controls, so fixed properties are read afterwards,
// while contents that depend on the bank are mostly read by an Inspect action during the run.
class PanelBuildTest : public fixture::PanelTest {};

TEST_F(PanelBuildTest, MakesTheThirteenControlsInOrderWiredToTheBank) {
  struct Expected {
    const char *typeName;
    const char *label;
    ControlEventFunc event;
  } expected[] = {
      {"EditControl", "Panel Name", sliders::onPanelNameEvent},
      {"MiniRGBControl", " ", sliders::onTitleColorEvent},
      {"ChannelControl", " All Channels", sliders::onChannelControlEvent},
      {"ButtonControl", "Add Channel", sliders::onAddChannelButton},
      {"ListBoxControl", "Selected Channels", sliders::onSelectedListEvent},
      {"ButtonControl", "Move Up", sliders::onMoveUp},
      {"ButtonControl", "Move Down", sliders::onMoveDown},
      {"ButtonControl", "Remove Channel", sliders::onRemoveChannel},
      {"FloatControl", "Range Min", sliders::onRangeMinEvent},
      {"FloatControl", "Range Max", sliders::onRangeMaxEvent},
      {"EditControl", "Label", sliders::onLabelEvent},
      {"PopDownControl", "Color Preset", sliders::onColorPresetEvent},
      {"MiniRGBControl", " ", sliders::onSliderColorEvent},
  };
  EXPECT_EQ(runPanel(), nullptr);

  Panel &panel = lastPanel();
  EXPECT_EQ(panel.title, "Sliders");
  EXPECT_EQ(panel.heightSetting, 0);
  EXPECT_TRUE(panel.destroyed);
  // the animator options, "Value" and two buttons follow (options_test)
  ASSERT_EQ(panel.controls.size(), 25u);
  for (int n = 0; n < 13; ++n) {
    const Control &c = *panel.controls[n];
    // The trace counts from 1, as failControlAt and the "#2" style control references do.
    SCOPED_TRACE(n + 1);
    EXPECT_EQ(c.typeName, expected[n].typeName);
    EXPECT_EQ(c.label, expected[n].label);
    EXPECT_EQ(c.event, expected[n].event);
    EXPECT_EQ(c.userData, bank);
  }
  EXPECT_TRUE(panels().faults.empty()) << panels().faults[0];
  // The handles die with the panel.
  EXPECT_FALSE(bank->selectedList);
  // The bank keeps these handles only while the panel is open; one left behind would refer to a
  // destroyed control.
  EXPECT_FALSE(bank->presetControl);
}

// The highlighted row is the one the fields edit, so they show it from the
// start; nothing is drawn before the panel opens.
TEST_F(PanelBuildTest, OpensWithTheSelectedSlidersFieldsFilled) {
  // The empty bank must come first, because the sliders added in the second round stay in the same
  // bank.
  for (bool withSliders : {false, true}) {
    SCOPED_TRACE(withSliders ? "with sliders" : "empty");
    if (withSliders) {
      addSlider("Cube/Rotation.H");
      addSlider("Cube/Position.X");
      bank->selected = 0;
      // 0.5 * 255 = 127.5, which the slider colour control must show as 128.
      bank->entries[0].color[0] = 0.5f;
    }
    runPanel({user::Inspect{[&](Panel &p) {
      EXPECT_EQ(p.control("Panel Name").text, bank->name);
      EXPECT_EQ(p.control(TITLE_COLOR).rgb[0], 255);
      EXPECT_EQ(p.control("Color Preset").integer, sliders::PRESET_CUSTOM);
      EXPECT_EQ(p.control("Selected Channels").rowCount(), bank->count);
      // Row 0 is expected for an empty list too, so the control's value alone does not prove that
      // a slider exists.
      EXPECT_EQ(p.control("Selected Channels").integer, 0);
      EXPECT_EQ(p.control("All Channels").channel(), nullptr);
      // Slider 0 is Rotation.H, whose range shows as -360 to 360; with no slider to edit, both
      // fields show 0.
      EXPECT_EQ(p.control("Range Min").real, withSliders ? -360.0 : 0.0);
      EXPECT_EQ(p.control("Range Max").real, withSliders ? 360.0 : 0.0);
      EXPECT_EQ(p.control("Label").text, withSliders ? bank->entries[0].label : "");
      EXPECT_EQ(p.control(SLIDER_COLOR).rgb[0], withSliders ? 128 : 0);
      for (const auto &c : p.controls) EXPECT_EQ(c->draws, 0) << c->label;
    }}});
  }
}

// The halves and near-whole values tell rounding from cutting off: 0.5 * 255 = 127.5 gives 128,
// 0.998 * 255 = 254.49 gives 254, and 0.001 * 255 = 0.255 gives 0.
TEST_F(PanelBuildTest, ShowsTheTitleColourRoundedOnTheByteScale) {
  struct Case {
    float color[3];
    int shown[3];
  } cases[] = {
      {{1.0f, 1.0f, 1.0f}, {255, 255, 255}},
      {{0.5f, 0.2f, 0.0f}, {128, 51, 0}},
      {{128 / 255.0f, 0.998f, 0.001f}, {128, 254, 0}},
  };
  for (const Case &c : cases) {
    std::copy(c.color, c.color + 3, bank->titleColor);
    runPanel();
    const int *rgb = lastPanel().control(TITLE_COLOR).rgb;
    EXPECT_EQ(rgb[0], c.shown[0]);
    EXPECT_EQ(rgb[1], c.shown[1]);
    EXPECT_EQ(rgb[2], c.shown[2]);
  }
}

TEST_F(PanelBuildTest, LaysTheControlsOutFromTheReportedSizes) {
  runPanel();
  Panel &p = lastPanel();
  auto c = [&](int n) -> const Control & { return *p.controls[n - 1]; };
  // Left edge of the right column: 4 past the right side of the channel tree.
  const int xc = c(3).x + c(3).width + 4;
  // Top of the Move Up and Move Down row. The list starts at the tree's y, so this is the list's
  // reported bottom edge less 6.
  const int yb = c(3).y + c(5).height - 6;
  struct Place {
    // Expected places are built from the reported sizes of earlier controls, so the test holds for
    // other font widths. Controls 9, 10, 11 and 13 hang their labels left of xc; control 12
    // instead ends 8 before xc, leaving the body of 13 on the same row to its right.
    int n, x, y;
  } places[] = {
      {1, 0, 0},
      {2, c(1).width + 2, 0},
      {3, 0, c(1).height + 2},
      {4, c(3).x, c(3).y + c(3).height},  // placed by the panel under the tree
      {5, xc, c(3).y},
      {6, xc, yb},
      {7, xc + c(6).width, yb},
      {8, xc, yb + c(6).height},
      {9, xc - c(9).labelWidth, c(8).y + c(8).height},
      {10, xc - c(10).labelWidth, c(9).y + c(9).height},
      {11, xc - c(11).labelWidth, c(10).y + c(10).height},
      {12, xc - c(12).width - 8, c(11).y + c(11).height},
      {13, xc - c(13).labelWidth, c(12).y},
  };
  for (const Place &place : places) {
    SCOPED_TRACE(place.n);
    EXPECT_EQ(c(place.n).x, place.x);
    EXPECT_EQ(c(place.n).y, place.y);
  }
  // The sizes asked for: the buttons under the list share its width.
  EXPECT_EQ(c(5).width, 252);
  // The two upper buttons take 124 each, 248 together, 4 less than the list and the Remove button
  // below them.
  EXPECT_EQ(c(6).width, 124);
  EXPECT_EQ(c(7).width, 124);
  EXPECT_EQ(c(8).width, 252);
  EXPECT_EQ(c(4).width, 256);
  EXPECT_EQ(c(3).width, 256);
  EXPECT_EQ(c(5).visibleRows, 11);
  EXPECT_EQ(c(1).characters, 45);
  EXPECT_EQ(c(11).characters, 45);
  // The fields of the right column begin at its edge.
  EXPECT_EQ(c(9).bodyX(), xc);
  EXPECT_EQ(c(13).bodyX(), xc);
}

TEST_F(PanelBuildTest, ListsTheBankSlidersThroughTheListFunctions) {
  addSlider("Cube/Position.X");
  addSlider("Ball/Scale.Y");
  runPanel({user::Inspect{[&](Panel &p) {
    Control &list = p.control("Selected Channels");
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.rowText(0), "Cube:Position.X");
    EXPECT_EQ(list.rowText(1), "Ball:Scale.Y");
  }}});
  // The host hands the list functions a user data pointer; a null one must count as an empty list.
  EXPECT_EQ(sliders::selectedListCount(nullptr), 0);
}

TEST_F(PanelBuildTest, OffersThePresetColoursAsStyledItems) {
  // The hex escape ends at the parenthesis, which is no hex digit, so each string begins with the
  // single character 3 followed by the styling text.
  const char *const texts[] = {
      "\x03(i:140,16777216) Black",   "\x03(i:140,16810032) Dark Blue",
      "\x03(i:140,16777312) Dark Green", "\x03(i:140,18903136) Dark Cyan",
      "\x03(i:140,24117248) Dark Red", "\x03(i:140,24145952) Dark Magenta",
      "\x03(i:140,24117328) Brown",   "\x03(i:140,28356784) Gray",
      "\x03(i:140,18935968) Blue",    "\x03(i:140,18882784) Green",
      "\x03(i:140,23130336) Cyan",    "\x03(i:140,32514080) Red",
      "\x03(i:140,32567392) Magenta", "\x03(i:140,32514240) Orange",
      "\x03(i:140,32567536) White",
  };
  runPanel();
  const Control &preset = lastPanel().control("Color Preset");
  ASSERT_EQ(preset.items.size(), 15u);
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(preset.items[i].text, texts[i]);
    // Item i must match row i of ColorPresets, so reordering either one alone breaks the choice of
    // colours. Components go to bytes by rounding.
    for (int c = 0; c < 3; ++c)  // the swatch is the preset colour
      EXPECT_EQ(preset.items[i].rgb[c], std::lround(sliders::ColorPresets[i][c] * 255.0));
  }
}

TEST_F(PanelBuildTest, AFailingControlGivesYowAndLeavesTheBankAlone) {
  // Two sliders give the snapshot some content that a failed build could damage.
  addSlider("Cube/Position.X");
  addSlider("Cube/Rotation.P");
  const auto before = snapshot();
  for (int n = 1; n <= 13; ++n) {
    SCOPED_TRACE(n);
    panels().failControlAt(n);
    EXPECT_STREQ(runPanel({user::Press{"Add Channel"}}), "Yow!");
    EXPECT_EQ(panels().queued(), 1u);  // never opened, so the user did nothing
    // Drops the press that was not played, so the next round's count of one is again its own
    // press.
    panels().clearActions();
    // Failing control 1 leaves none, failing control 13 leaves twelve; whatever was made must go
    // with the panel, as the next check shows.
    EXPECT_EQ(lastPanel().controls.size(), static_cast<std::size_t>(n - 1));
    EXPECT_EQ(panels().livePanels(), 0);
    EXPECT_TRUE(snapshot() == before);
  }
}

// Unlike a failing control, which gives "Yow!", a refused panel returns no error text.
TEST_F(PanelBuildTest, APanelThatCannotBeMadeIsNoError) {
  panels().failCreate();
  EXPECT_EQ(runPanel(), nullptr);
  EXPECT_EQ(panels().panelsMade(), 0);
}

// Sliders for the evaluation after closing: one with an envelope keyed to 3,
// one on a channel without envelope, one unbound; all valued 5 before.
class PanelCloseTest : public fixture::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    GroupId group = scene().findGroup("Cube");
    scene().addChannel(group, "Bare", CHANNEL_TYPE_NUMBER, false);
    scene().envelope(scene().channelEnvelope(channel("Cube/Position.X")))->set(0.0, 3.0);
    addSlider("Cube/Position.X");
    addSlider("Cube/Bare");
    addSlider("Cube/Position.Y");
    // The bank's event is taken off the channel while the entry still holds its handle; clearing
    // the handle first would lose the way to reach the channel.
    scene().setChannelEvent(entry(2).channel, nullptr, bank);
    entry(2).channel = nullptr;
    // 5 differs from both results an evaluation can give here, 3 and 0, so an entry still at 5 was
    // not evaluated.
    for (int i = 0; i < 3; ++i) entry(i).value = 5.0;
  }
};

TEST_F(PanelCloseTest, EvaluatesTheBoundSlidersAfterClosing) {
  EXPECT_EQ(runPanel(), nullptr);
  EXPECT_EQ(entry(0).value, 3.0);
  // A bound channel without an envelope evaluates to 0 rather than keeping its old value; only the
  // unbound slider below keeps 5.
  EXPECT_EQ(entry(1).value, 0.0);
  EXPECT_EQ(entry(2).value, 5.0);
  EXPECT_EQ(panels().livePanels(), 0);
}

TEST_F(PanelCloseTest, AFailedOpenGivesYowWithoutEvaluating) {
  // Makes the open call report failure although the queued typing is still played, so the error
  // path runs after the bank has been edited.
  panels().setOpenResult(0);
  EXPECT_STREQ(runPanel({user::Type{"Panel Name", "Kept"}}), "Yow!");
  EXPECT_EQ(entry(0).value, 5.0);
  EXPECT_EQ(entry(1).value, 5.0);
  EXPECT_STREQ(bank->name, "Kept");  // what the user did while it was open stays
  EXPECT_EQ(panels().livePanels(), 0);
}

}  // namespace

namespace {

// The panel as a user sees it, in the real panel font: three sliders, the
// second one selected and its channel picked in the tree.
TEST_F(PanelBuildTest, RendersTheOpenPanelWithThreeSliders) {
  if (!simhost::renderer()) GTEST_SKIP() << "this build writes no pictures";
  // Has to come before the panel is built, since control sizes follow from the character widths.
  simhost::setFixedCharWidth(0);
  scene().addChannel(scene().findGroup("Cube"), "Smile", CHANNEL_TYPE_PERCENT);
  std::strcpy(bank->name, "Face Rig");
  addSlider("Cube/Position.Y");
  addSlider("Cube/Rotation.H");
  addSlider("Cube/Smile");
  // Starting on row 0 makes the choice of row 1 below a real change of selection.
  bank->selected = 0;
  const std::string path = ::testing::TempDir() + "panel.png";
  // Removes a picture left by an earlier run, so that finding the file afterwards proves this run
  // wrote it.
  std::remove(path.c_str());
  // The row is chosen first because the label and colour go to the selected slider, and Render
  // comes last so that the picture includes those edits.
  EXPECT_EQ(runPanel({user::Choose{"Selected Channels", 1},
                      user::Type{"Label", "Turn"},
                      user::ChooseNamed{"Color Preset", "Cyan"},
                      user::Render{path}}),
            nullptr);
  EXPECT_TRUE(panels().faults.empty()) << panels().faults[0];
  std::FILE *file = std::fopen(path.c_str(), "rb");
  // Stops the test here when the file is missing, so fclose is not given a null pointer. Only the
  // file's existence is checked, not its pixels.
  ASSERT_TRUE(file) << path;
  std::fclose(file);
}

}  // namespace
