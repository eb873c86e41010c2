// The configuration panel's control events, driven through the host's panel
// service as a user drives them.
#include "panel/actions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "panel_fixture.h"

namespace {

using fixture::isNeverUsed;
using fixture::SLIDER_COLOR;
using fixture::TITLE_COLOR;
using simhost::Control;
using simhost::Panel;
using simhost::PanelAction;
namespace user = simhost::user;
using sliders::ENTRY_CUSTOM_LABEL;
using sliders::ENTRY_DEGREES;
using sliders::ENTRY_PERCENT;
using sliders::PRESET_CUSTOM;

// Maps a colour byte to the stored float: 0 gives 0, 255 gives exactly 1, and 128 gives about
// 0.502.
constexpr float byteScale(int n) { return static_cast<float>(n) / 255.0f; }

class PanelActionsTest : public fixture::PanelTest {
 protected:
  // The base set-up comes first because the scene's Cube must exist. The added channel is the
  // percent-typed one that the range test needs.
  void SetUp() override {
    PanelTest::SetUp();
    scene().addChannel(scene().findGroup("Cube"), "Dissolve", CHANNEL_TYPE_PERCENT);
  }

  // Runs the actions and fails the test on anything the panel service saw
  // going wrong.
  void play(std::vector<PanelAction> actions) {
    // A null result means that the panel ran without an error text. The faults are checked
    // separately, since a run can return normally and still have recorded some.
    EXPECT_EQ(runPanel(std::move(actions)), nullptr);
    EXPECT_TRUE(panels().faults.empty()) << panels().faults[0];
  }

  // An action that checks the panel while it is open.
  static PanelAction check(std::function<void(Panel &)> f) { return user::Inspect{std::move(f)}; }

  // Compares the control's colour in bytes from 0 to 255, not in the floats that the bank stores.
  static void expectColor(const Control &c, int r, int g, int b) {
    EXPECT_EQ(c.rgb[0], r);
    EXPECT_EQ(c.rgb[1], g);
    EXPECT_EQ(c.rgb[2], b);
  }

  // Tests compare this id to tell which slider sits in a slot after moves and removals.
  ChannelId slider(int i) { return entry(i).channel; }
};

// Fields show degrees for rotations and percent for percent channels, while the bank holds radians
// and fractions: typing -90 stores about -1.5708, and typing 10 stores 0.1. Scale goes through
// unchanged.
TEST_F(PanelActionsTest, RangeFieldsShowAndStoreInTheSliderUnits) {
  struct Case {
    const char *path;
    // Lets the last case put the percent flag on a rotation slider, which must still work in
    // degrees.
    uint32_t extraFlags;
    double shownMin, shownMax;
    double typedMin, typedMax;
    double storedMin, storedMax;
  } cases[] = {
      {"Cube/Rotation.H", 0, -360, 360, -90, 90, -1.5707963267948966, 1.5707963267948966},
      {"Cube/Dissolve", 0, 0, 100, 10, 50, 0.1, 0.5},
      {"Cube/Scale.X", 0, 0, 1, -2, 2.5, -2, 2.5},
      {"Cube/Rotation.B", ENTRY_PERCENT, -360, 360, -90, 90, -1.5707963267948966,
       1.5707963267948966},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    index = host.createInstance();  // a bank of its own for each case
    bank = bankAt(index);
    // Slot 0 holds a bystander and the tested slider goes to slot 1, so an edit that ignored the
    // selection would change the wrong rangeMax.
    addSlider("Ball/Position.X");
    addSlider(c.path);
    entry(1).flags |= c.extraFlags;
    // Starting on row 0 makes choosing row 1 a real change of selection, which is what refreshes
    // the fields.
    bank->selected = 0;
    play({user::Choose{"Selected Channels", 1}, check([&](Panel &p) {
            EXPECT_EQ(p.control("Range Min").real, c.shownMin);
            EXPECT_EQ(p.control("Range Max").real, c.shownMax);
          }),
          user::Enter{"Range Min", c.typedMin}, user::Enter{"Range Max", c.typedMax}});
    EXPECT_EQ(entry(1).rangeMin, c.storedMin);
    EXPECT_EQ(entry(1).rangeMax, c.storedMax);
    EXPECT_EQ(entry(0).rangeMax, 1.0);  // only the selected slider changes
  }
}

// Each pick adds a slider and selects it, so after two picks the selected index is 1 and the
// fields belong to the rotation, with its range in degrees.
TEST_F(PanelActionsTest, PickingAChannelAddsItAsTheSelectedSlider) {
  play({user::PickPath{"All Channels", "Cube/Position.X"},
        user::PickPath{"All Channels", "Cube/Rotation.H"}, check([&](Panel &p) {
          EXPECT_EQ(p.control("Selected Channels").integer, 1);
          EXPECT_EQ(p.control("Color Preset").integer, 13);  // Orange for the second slider
          EXPECT_EQ(p.control("Label").text, "Cube:Rotation.H");
          EXPECT_EQ(p.control("Range Min").real, -360.0);
          expectColor(p.control(SLIDER_COLOR), 240, 192, 32);
        })});
  ASSERT_EQ(bank->count, 2);
  EXPECT_EQ(bank->selected, 1);
  EXPECT_EQ(slider(1), channel("Cube/Rotation.H"));
}

// The pick alone already adds the slider, so the button tries the same channel a second time. That
// attempt is refused with a message, yet it refreshes the fields as well, hence two draws and one
// slider.
TEST_F(PanelActionsTest, AddChannelAddsTheTreeChannelAndRefreshesEvenWhenItAddsNothing) {
  play({user::PickPath{"All Channels", "Ball/Scale.Z"}, user::Press{"Add Channel"},
        check([&](Panel &p) {
          EXPECT_EQ(p.control("Label").draws, 2);  // one refresh for each try
        })});
  EXPECT_EQ(bank->count, 1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Duplicate channel ID or channel name");
  EXPECT_EQ(host.messages[0].text2, "Scale.Z");
}

// Eight objects with eight motion channels each make the 64 sliders that fill the bank. Slider 63,
// for instance, takes 63 / 8 = 7, object F, and 63 % 8 = 7, its eighth channel. The channel picked
// afterwards is not among them, so the refusal comes from the full bank and no duplicate message
// appears.
TEST_F(PanelActionsTest, AFullBankAddsNothingAndStillRefreshes) {
  for (const char *name : {"A", "B", "C", "D", "E", "F"}) scene().addObject(name);
  const char *objects[] = {"Cube", "Ball", "A", "B", "C", "D", "E", "F"};
  for (int i = 0; i < sliders::MAX_SLIDERS; ++i)
    addSlider((std::string(objects[i / 8]) + "/" + simhost::MOTION_CHANNELS[i % 8]).c_str());
  play({user::PickPath{"All Channels", "F/Scale.Z"}, check([&](Panel &p) {
          EXPECT_EQ(p.control("Label").text, entry(63).label);
          EXPECT_EQ(p.control("Label").draws, 1);
          EXPECT_EQ(p.control(SLIDER_COLOR).draws, 1);
        })});
  EXPECT_EQ(bank->count, sliders::MAX_SLIDERS);
  EXPECT_TRUE(host.messages.empty());
}

// Nothing has been picked in the tree, so the button has no channel to add, but it still refreshes
// from slot 0, whose values are all zero. Every edit, removal and move that follows must leave
// that slot unused: with count 0 there is no selected slider, although selected reads 0.
TEST_F(PanelActionsTest, AFailedAddOnAnEmptyBankShowsTheEmptySlotAndEditsChangeNothing) {
  const int16_t labelWidth = bank->labelWidth;
  play({user::Press{"Add Channel"}, check([&](Panel &p) {
          EXPECT_EQ(p.control("Range Min").real, 0.0);
          EXPECT_EQ(p.control("Range Max").real, 0.0);
          EXPECT_EQ(p.control("Label").text, "");
          expectColor(p.control(SLIDER_COLOR), 0, 0, 0);
          EXPECT_EQ(p.control("Label").draws, 1);
        }),
        user::Enter{"Range Min", 5}, user::Enter{"Range Max", 9},
        user::Type{"Label", "Typed"}, user::ChooseNamed{"Color Preset", "White"},
        user::Color{SLIDER_COLOR, 1, 2, 3}, user::Press{"Remove Channel"},
        user::Press{"Move Up"}, user::Press{"Move Down"}});
  EXPECT_EQ(bank->count, 0);
  EXPECT_EQ(bank->selected, 0);
  EXPECT_TRUE(isNeverUsed(entry(0)));
  // Typing a label normally measures the labels again; here the width must stay as it was.
  EXPECT_EQ(bank->labelWidth, labelWidth);
}

// What counts is whether the typed text differs from the label at that moment, not whether it
// equals the automatic one. Typing an unchanged label neither sets the custom flag nor clears one
// that is already there.
TEST_F(PanelActionsTest, LabelEditsMarkTheLabelCustomOnlyWhenItChanges) {
  struct Case {
    const char *label;  // before
    uint32_t flags;
    const char *typed;
    bool custom;
  } cases[] = {
      {"Cube:Position.X", 0, "Cube:Position.X", false},
      {"Cube:Position.X", 0, "Knob", true},
      {"Old text", 0, "Cube:Position.X", true},  // the automatic label, typed, is custom too
      {"Mine", ENTRY_CUSTOM_LABEL, "Mine", true},
  };
  addSlider("Cube/Position.X");
  addSlider("Ball/Position.X");  // a second label that stays 15 characters wide
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    // Written straight into the slot, so the case starts from a label and flags that did not pass
    // through the edit under test.
    std::strcpy(entry(0).label, c.label);
    entry(0).flags = c.flags;
    bank->selected = 0;
    play({user::Type{"Label", c.typed}});
    EXPECT_STREQ(entry(0).label, c.typed);
    EXPECT_EQ((entry(0).flags & ENTRY_CUSTOM_LABEL) != 0, c.custom);
  }
}

// The width follows the widest label: 15 characters of "Cube:Position.X" shrink to 4 for "Knob".
// The list row keeps the channel's name in front of the new label, so it has to be redrawn too. Of
// 100 typed characters 78 remain, as the buffer's last place goes to the terminating zero.
TEST_F(PanelActionsTest, ALabelEditMeasuresTheLabelsAgainAndRedrawsTheList) {
  addSlider("Cube/Position.X");
  ASSERT_EQ(bank->labelWidth, 15 * fixture::GLYPH_WIDTH);
  play({user::Type{"Label", "Knob"}, check([&](Panel &p) {
          EXPECT_EQ(bank->labelWidth, 4 * fixture::GLYPH_WIDTH);
          EXPECT_EQ(p.control("Selected Channels").draws, 1);
          EXPECT_EQ(p.control("Selected Channels").rowText(0), "Cube:Position.X : Knob");
        }),
        user::Type{"Label", std::string(100, 'k')}});
  EXPECT_EQ(bank->labelWidth, 78 * fixture::GLYPH_WIDTH);
  EXPECT_EQ(std::strlen(entry(0).label), 78u);  // read with a 79-character buffer
}

// Colour bytes are stored as fractions of 255, so 0 and 255 become exactly 0 and 1. The long name
// is cut to 254 characters, one less than its buffer, for the terminating zero.
TEST_F(PanelActionsTest, TitleEditsReachTheBank) {
  play({user::Type{"Panel Name", "Face"}, user::Color{TITLE_COLOR, 128, 0, 255}});
  EXPECT_STREQ(bank->name, "Face");
  EXPECT_EQ(bank->titleColor[0], byteScale(128));
  EXPECT_EQ(bank->titleColor[1], 0.0f);
  EXPECT_EQ(bank->titleColor[2], 1.0f);

  play({user::Type{"Panel Name", std::string(300, 't')}});
  EXPECT_EQ(std::strlen(bank->name), 254u);  // read with a 255-character buffer
}

// Editing the colour by hand ends the preset, so the pop-down falls back to custom. Going to the
// other slider and back makes the panel read the stored floats again, which must give the same
// bytes: 128 is stored as about 0.502 and comes back as 128.
TEST_F(PanelActionsTest, SliderColourEditsStoreBytesOver255AndShowThemAgain) {
  addSlider("Cube/Position.X");
  addSlider("Ball/Position.X");
  bank->selected = 0;
  play({user::ChooseNamed{"Color Preset", "Red"}, user::Color{SLIDER_COLOR, 128, 64, 255},
        check([&](Panel &p) { EXPECT_EQ(p.control("Color Preset").integer, PRESET_CUSTOM); }),
        user::Choose{"Selected Channels", 1}, user::Choose{"Selected Channels", 0},
        check([&](Panel &p) { expectColor(p.control(SLIDER_COLOR), 128, 64, 255); })});
  EXPECT_EQ(entry(0).color[0], byteScale(128));
  // The same value as a plain literal, so a mistake in byteScale could not hide one in the stored
  // colour.
  EXPECT_EQ(entry(0).color[0], 0.50196081f);
  EXPECT_EQ(entry(0).color[2], 1.0f);
  EXPECT_EQ(entry(0).color[3], 1.0f);  // alpha is never touched
}

// White is preset 14, and choosing it sets both the slider's colour and the colour control. The
// custom value names no entry of the table, so choosing it must leave the colour alone.
TEST_F(PanelActionsTest, ChoosingAPresetSetsAndShowsItsColour) {
  addSlider("Cube/Position.X");
  addSlider("Ball/Position.X");
  bank->selected = 1;
  play({user::ChooseNamed{"Color Preset", "White"},
        check([&](Panel &p) { expectColor(p.control(SLIDER_COLOR), 240, 240, 240); }),
        user::Choose{"Color Preset", PRESET_CUSTOM},  // no item: the colour stays
        check([&](Panel &p) { expectColor(p.control(SLIDER_COLOR), 240, 240, 240); })});
  // Only three components are compared; a preset says nothing of alpha here.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(entry(1).color[c], sliders::ColorPresets[14][c]);
}

// The draw count of Label shows when the fields are refreshed. Choosing the selected row again
// must not refresh, so the preset stays at Blue, 8, and the count at 1. With two sliders, rows 2
// and -1 do not exist and are ignored as well. Going to row 0 is a real change and resets the
// preset to custom.
TEST_F(PanelActionsTest, ChoosingARowSelectsItsSliderOnce) {
  addSlider("Cube/Position.X");
  addSlider("Ball/Rotation.P");
  // Adding a slider leaves it selected, so the selection is put back to 0 to make the first choice
  // of row 1 a change.
  bank->selected = 0;
  play({user::Choose{"Selected Channels", 1}, user::ChooseNamed{"Color Preset", "Blue"},
        user::Choose{"Selected Channels", 1},  // the selected row again
        check([&](Panel &p) {
          EXPECT_EQ(p.control("Color Preset").integer, 8);
          EXPECT_EQ(p.control("All Channels").channel(), slider(1));
          EXPECT_EQ(p.control("Label").draws, 1);
        }),
        user::Choose{"Selected Channels", 2}, user::Choose{"Selected Channels", -1},
        check([&](Panel &p) { EXPECT_EQ(p.control("Label").draws, 1); }),
        user::Choose{"Selected Channels", 0}, check([&](Panel &p) {
          EXPECT_EQ(p.control("Color Preset").integer, PRESET_CUSTOM);
          EXPECT_EQ(p.control("All Channels").channel(), slider(0));
          EXPECT_EQ(p.control("Range Max").real, 1.0);
        })});
  EXPECT_EQ(bank->selected, 0);
}

// Moving the first slider up and the last one down must do nothing, which is checked before the
// one real move. That move takes z from slot 2 to slot 1 and turns x, y, z into x, z, y, with the
// selection going along from 2 to 1.
TEST_F(PanelActionsTest, MovesExchangeWholeSlidersAndTheSelectionFollows) {
  addSlider("Cube/Position.X");
  addSlider("Cube/Position.Y");
  addSlider("Cube/Position.Z");
  ChannelId x = slider(0), y = slider(1), z = slider(2);
  // Keeps the pointer rather than the text: the slots must exchange the names they hold, not copy
  // the strings.
  char *zPath = entry(2).path[0];
  bank->selected = 0;
  play({user::Press{"Move Up"}, user::Choose{"Selected Channels", 2},
        user::Press{"Move Down"}, check([&](Panel &) {
          EXPECT_EQ(slider(0), x);
          EXPECT_EQ(slider(2), z);
          EXPECT_EQ(bank->selected, 2);
        }),
        user::Press{"Move Up"},
        check([&](Panel &p) { EXPECT_EQ(p.control("Selected Channels").integer, 1); })});
  EXPECT_EQ(slider(0), x);
  EXPECT_EQ(slider(1), z);
  EXPECT_EQ(slider(2), y);
  EXPECT_EQ(entry(1).path[0], zPath);  // the names move with their slider
  EXPECT_STREQ(entry(1).label, "Cube:Position.Z");
  EXPECT_EQ(bank->selected, 1);
}

// With no slider left there is nothing to show in place of the old values, so the fields keep
// those of the removed one while the list has no rows. The slot is cleared and the bank no longer
// listens to the channel.
TEST_F(PanelActionsTest, RemovingTheOnlySliderEmptiesTheBankAndKeepsTheFields) {
  play({user::PickPath{"All Channels", "Cube/Rotation.H"}, user::Press{"Remove Channel"},
        check([&](Panel &p) {
          EXPECT_EQ(p.control("Selected Channels").rowCount(), 0);
          EXPECT_EQ(p.control("Range Min").real, -360.0);
          EXPECT_EQ(p.control("Label").text, "Cube:Rotation.H");
        })});
  EXPECT_EQ(bank->count, 0);
  EXPECT_EQ(bank->selected, 0);
  EXPECT_TRUE(isNeverUsed(entry(0)));
  EXPECT_EQ(scene().subscriberCount(channel("Cube/Rotation.H")), 0u);
}

// Removing slot 2 of three leaves 2 out of range, so the selection drops to 1 and the fields are
// refreshed from that slider. The preset turning from Red to custom shows that the refresh took
// place.
TEST_F(PanelActionsTest, RemovingTheSelectedLastSliderSelectsTheNewLast) {
  addSlider("Cube/Position.X");
  addSlider("Cube/Rotation.H");
  addSlider("Cube/Position.Z");
  // The last slider added is the selected one; the removal below relies on it.
  ASSERT_EQ(bank->selected, 2);
  play({user::ChooseNamed{"Color Preset", "Red"}, user::Press{"Remove Channel"},
        check([&](Panel &p) {
          EXPECT_EQ(p.control("Selected Channels").integer, 1);
          EXPECT_EQ(p.control("Color Preset").integer, PRESET_CUSTOM);
          EXPECT_EQ(p.control("Range Max").real, 360.0);
          EXPECT_EQ(p.control("Label").text, "Cube:Rotation.H");
        })});
  EXPECT_EQ(bank->count, 2);
  EXPECT_EQ(bank->selected, 1);
  EXPECT_TRUE(isNeverUsed(entry(2)));
  EXPECT_EQ(scene().subscriberCount(channel("Cube/Position.Z")), 0u);
}

// The selected index 0 is still valid after the removal, but it now means the slider that was in
// slot 1. Only the list is redrawn: Label has no draws and the preset still shows Red, 11. The
// later sliders move down one slot, and the freed slot at the end is cleared.
TEST_F(PanelActionsTest, RemovingTheFirstSliderKeepsTheSelectionAndTheFields) {
  addSlider("Cube/Position.X");
  addSlider("Cube/Rotation.H");
  addSlider("Cube/Position.Z");
  bank->selected = 0;
  play({user::ChooseNamed{"Color Preset", "Red"}, user::Press{"Remove Channel"},
        check([&](Panel &p) {
          EXPECT_EQ(p.control("Selected Channels").draws, 1);
          EXPECT_EQ(p.control("Label").draws, 0);
          EXPECT_EQ(p.control("Color Preset").integer, 11);
        })});
  ASSERT_EQ(bank->count, 2);
  EXPECT_EQ(bank->selected, 0);
  EXPECT_EQ(slider(0), channel("Cube/Rotation.H"));
  EXPECT_EQ(slider(1), channel("Cube/Position.Z"));
  EXPECT_TRUE(isNeverUsed(entry(2)));
}

// After a load two sliders of a bank can hold one channel; removing one of
// them must not end the bank's subscription that the other still needs.
TEST_F(PanelActionsTest, RemovingASliderKeepsTheSubscriptionAnotherSliderNeeds) {
  addSlider("Cube/Position.X");
  addSlider("Cube/Position.Y");
  ChannelId shared = slider(0);
  // Ends the bank's subscription to the second channel before its id is overwritten, since nothing
  // in the bank would lead back to it afterwards. Both sliders then share the one subscription to
  // the first channel.
  scene().setChannelEvent(slider(1), nullptr, bank);
  entry(1).channel = shared;  // as a load can leave it
  bank->selected = 1;
  play({user::Press{"Remove Channel"}});
  EXPECT_EQ(scene().subscriberCount(shared), 1u);
  // A count of 1 alone would not show that the event still reaches the bank; deleting the channel
  // does, because the bank must answer by clearing the slider's id.
  scene().deleteChannel(shared);  // the remaining slider still hears of it
  EXPECT_EQ(slider(0), nullptr);

  // The opposite case: the new slider lands in slot 1 behind the one that lost its channel, and no
  // other slider holds its channel. Removing it must therefore end the subscription.
  addSlider("Cube/Position.Z");
  bank->selected = 1;
  ChannelId z = slider(1);
  play({user::Press{"Remove Channel"}});
  EXPECT_EQ(scene().subscriberCount(z), 0u);
}

}  // namespace
