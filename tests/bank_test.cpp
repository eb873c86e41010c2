// The bank's record and lifecycle through the host's instance table:
// create, describe, copy, destroy, item identifier changes, track geometry.
#include "bank/bank.h"

#include <gtest/gtest.h>

#include <string>

#include "bank/binding.h"
#include "fixture.h"
#include "util/text.h"

namespace {

using fixture::pathNames;

using sliders::SliderBank;

// Adds nothing to the module fixture; it gives these tests a suite name of their own.
class BankTest : public fixture::ModuleTest {};

TEST_F(BankTest, NewBankHasItsDefaults) {
  SliderBank *bank = newBank();
  ASSERT_TRUE(bank);
  EXPECT_EQ(bank->count, 0);
  EXPECT_EQ(bank->flags, sliders::BANK_AUTOKEY);
  EXPECT_EQ(bank->width, 256);
  EXPECT_EQ(bank->height, 12);
  EXPECT_EQ(bank->minWidth, 256);
  EXPECT_STREQ(bank->name, "zorvo_MasterPanel");
  for (float component : bank->titleColor) EXPECT_EQ(component, 1.0f);
  EXPECT_EQ(bank->trackX, 20);
  EXPECT_EQ(bank->trackLength, 126);
  EXPECT_EQ(bank->labelWidth, 0);
  EXPECT_EQ(bank->evalTime, 0);
  EXPECT_FALSE(bank->selectedList);
  // The first slot's channel and the last slot's first name sample both ends of the entry array
  // for leftover contents.
  EXPECT_FALSE(bank->entries[0].channel);
  EXPECT_FALSE(bank->entries[sliders::MAX_SLIDERS - 1].path[0]);
}

TEST_F(BankTest, FailedAllocationGivesTheHostAnErrorText) {
  // The next allocation is the bank itself, so creation fails as a whole. The closing newBank()
  // shows that the failure was used up and the module still works.
  sliders::failAllocationAt(1);
  EXPECT_EQ(host.createInstance(), -1);
  EXPECT_EQ(host.lastError, "Tiny Allocation Failed");
  EXPECT_TRUE(newBank());
}

TEST_F(BankTest, DescriptionNamesTheTitleWithinTheField) {
  SliderBank *bank = newBank();
  EXPECT_STREQ(host.handler().inst->describe(bank), "Slider_zorvo_MasterPanel");

  // The prefix takes 7 characters, so of the 255 in the title 248 fit in the 255-character
  // description.
  std::string title(255, 't');
  sliders::copyBounded(bank->name, title.c_str());
  std::string description = host.handler().inst->describe(bank);
  EXPECT_EQ(description, ("Slider_" + title).substr(0, 255));
  EXPECT_EQ(description.c_str(), std::string(bank->description));
}

struct TrackCase {
  double x, width;
  int16_t labelWidth;
  double trackX, trackLength;
};

TEST_F(BankTest, TrackFollowsPositionWidthAndLabels) {
  // The expected numbers follow trackX = x + labelWidth + 20 and trackLength = width - labelWidth
  // - 130, with 0.1 in place of a length that is not positive. The fourth case gives 50 + 30 + 20
  // = 100 and 256 - 30 - 130 = 96; the second gives 100 - 130 = -30, hence the stub.
  const TrackCase cases[] = {
      {0, 256, 0, 20, 126},    {0, 100, 0, 20, 0.1},  // no room: a short stub
      {0, 256, 126, 146, 0.1},                        // exactly no room
      {50, 256, 30, 100, 96},  {-10, 400, 40, 50, 230},
  };
  SliderBank *bank = newBank();
  for (const TrackCase &c : cases) {
    bank->x = c.x;
    bank->width = c.width;
    bank->labelWidth = c.labelWidth;
    sliders::updateTrack(bank);
    EXPECT_EQ(bank->trackX, c.trackX) << c.x << " " << c.width << " " << c.labelWidth;
    EXPECT_EQ(bank->trackLength, c.trackLength) << c.x << " " << c.width << " " << c.labelWidth;
  }
}

TEST_F(BankTest, LabelWidthSaturatesAndIsMeasuredAfresh) {
  scene().addObject("Cube");
  SliderBank *bank = newBank();
  std::string wide(79, 'w');
  // The product is 39500, above the 16-bit maximum of 32767, so a plain narrowing would not keep
  // the width.
  simhost::setFixedCharWidth(500);  // 79 * 500 pixels do not fit in 16 bits
  sliders::fitLabelWidth(bank, wide.c_str());
  EXPECT_EQ(bank->labelWidth, 32767);

  simhost::setFixedCharWidth(fixture::GLYPH_WIDTH);
  sliders::fitLabelWidth(bank, "short");
  EXPECT_EQ(bank->labelWidth, 32767);  // only ever raised

  // The label has 15 characters. Measuring the whole bank starts over from its sliders, so the
  // width can drop from 32767 to 15 glyphs, which fitting a single label cannot do.
  ASSERT_EQ(sliders::addChannel(bank, channel("Cube/Position.X")), 1);  // "Cube:Position.X"
  sliders::measureLabelWidths(bank);
  EXPECT_EQ(bank->labelWidth, 15 * fixture::GLYPH_WIDTH);
}

// One slider bound to the cube's channel, with a light and a camera as replacement item
// identifiers. The tests change the slider's item while its channel stays the cube's.
class ItemChangeTest : public fixture::ModuleTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, before the scene and the bank are used.
    ModuleTest::SetUp();
    cube = scene().addObject("Cube");
    light = scene().addLight("Lamp");
    camera = scene().addCamera("Eye");
    bank = newBank();
    ASSERT_EQ(sliders::addChannel(bank, channel("Cube/Position.X")), 1);
  }
  sliders::SliderEntry &slider() { return bank->entries[0]; }

  ItemId cube{}, light{}, camera{};
  SliderBank *bank{};
};

TEST_F(ItemChangeTest, PairsApplyOneAfterAnother) {
  // Both pairs arrive in one call and the second sees the result of the first: cube becomes light,
  // then light becomes camera.
  host.changeItemIds({{cube, light}, {light, camera}});
  EXPECT_EQ(slider().item, camera);
  host.changeItemIds({{cube, light}});  // no slider holds the old item any more
  EXPECT_EQ(slider().item, camera);
}

TEST_F(ItemChangeTest, DefaultLabelIsRefreshedAndWidthNeverLowered) {
  // The wrong label shows whether the change rebuilds it. The text comes back as "Cube:Position.X"
  // although the item is now the light, so it follows the bound channel and not the new
  // identifier.
  sliders::copyBounded(slider().label, "stale");
  bank->labelWidth = 1000;
  host.changeItemIds({{cube, light}});
  EXPECT_STREQ(slider().label, "Cube:Position.X");
  EXPECT_EQ(bank->labelWidth, 1000);

  // From 0 the refreshed label has to raise the width, which shows that the 1000 above was kept
  // because it was larger and not because measuring was skipped.
  bank->labelWidth = 0;
  host.changeItemIds({{light, camera}});
  EXPECT_EQ(bank->labelWidth, 15 * fixture::GLYPH_WIDTH);
}

TEST_F(ItemChangeTest, CustomLabelsAndUnboundSlidersKeepTheirLabels) {
  sliders::copyBounded(slider().label, "Lift");
  // The flag marks the label as the user's own: the item still changes, the text does not.
  slider().flags |= sliders::ENTRY_CUSTOM_LABEL;
  host.changeItemIds({{cube, light}});
  EXPECT_EQ(slider().item, light);
  EXPECT_STREQ(slider().label, "Lift");

  // With the flag cleared, the deleted channel is the one reason left for the label to stay: there
  // is nothing to build a new one from. The item is replaced even so.
  slider().flags &= ~sliders::ENTRY_CUSTOM_LABEL;
  scene().deleteChannel(slider().channel);
  host.changeItemIds({{light, camera}});
  EXPECT_EQ(slider().item, camera);
  EXPECT_STREQ(slider().label, "Lift");
}

TEST_F(BankTest, CopyOwnsItsNamesAndFollowsEventsAfterTheSourceIsGone) {
  scene().addObject("Cube");
  int source = host.createInstance();
  SliderBank *original = bankAt(source);
  ChannelId x = channel("Cube/Position.X");
  ChannelId y = channel("Cube/Position.Y");
  ASSERT_EQ(sliders::addChannel(original, x), 1);
  ASSERT_EQ(sliders::addChannel(original, y), 1);
  sliders::copyBounded(original->name, "Copied");

  int copyIndex = host.copyInstance(source);
  ASSERT_GE(copyIndex, 0);
  SliderBank *copy = bankAt(copyIndex);
  // Different pointers show that the names were duplicated; shared ones would be left dangling
  // when the source is destroyed below.
  EXPECT_NE(copy->entries[0].path[0], original->entries[0].path[0]);
  host.destroyInstance(source);
  // Destroying an instance moves the later ones down by one, so the copy's index drops when it
  // came after the source.
  copy = bankAt(copyIndex < source ? copyIndex : copyIndex - 1);

  EXPECT_STREQ(copy->name, "Copied");
  ASSERT_EQ(copy->count, 2);
  EXPECT_EQ(pathNames(copy->entries[1]), (std::vector<std::string>{"Cube", "Position.Y"}));
  // The source's subscription ended with it, and the one that remains is the copy's own.
  EXPECT_EQ(scene().subscriberCount(x), 1u);

  // Renaming and deleting are done with the source gone, so the changes can reach the copy only
  // through its own subscriptions.
  scene().renameChannel(y, "Lift");
  EXPECT_EQ(pathNames(copy->entries[1]), (std::vector<std::string>{"Cube", "Lift"}));
  EXPECT_STREQ(copy->entries[1].label, "Cube:Lift");
  scene().deleteChannel(x);
  EXPECT_FALSE(copy->entries[0].channel);
}

TEST_F(BankTest, CopyLeavesOutANameItCannotCopy) {
  scene().addObject("Cube");
  int source = host.createInstance();
  ASSERT_EQ(sliders::addChannel(bankAt(source), channel("Cube/Position.X")), 1);
  sliders::failAllocationAt(2);  // the copy's first name, after the bank itself
  int copyIndex = host.copyInstance(source);
  ASSERT_GE(copyIndex, 0);
  // "Cube" is lost and the next name moves down into slot 0, so the path has no gap and the copy
  // still succeeds.
  EXPECT_EQ(pathNames(bankAt(copyIndex)->entries[0]), (std::vector<std::string>{"Position.X"}));
  EXPECT_FALSE(bankAt(copyIndex)->entries[0].path[1]);
}

TEST_F(BankTest, DestroyEndsSubscriptions) {
  scene().addObject("Cube");
  int index = host.createInstance();
  ChannelId x = channel("Cube/Position.X");
  ASSERT_EQ(sliders::addChannel(bankAt(index), x), 1);
  // Confirms the subscription exists first; otherwise the 0 after destruction would prove nothing.
  EXPECT_EQ(scene().subscriberCount(x), 1u);
  host.destroyInstance(index);
  EXPECT_EQ(scene().subscriberCount(x), 0u);
  host.handler().inst->destroy(nullptr);  // nothing to end
}

TEST_F(BankTest, CopyReleasesTheDestinationsOwnSliders) {
  scene().addObject("Cube");
  ChannelId x = channel("Cube/Position.X");
  ChannelId z = channel("Cube/Position.Z");
  SliderBank *source = newBank();
  SliderBank *destination = newBank();
  ASSERT_EQ(sliders::addChannel(source, x), 1);
  ASSERT_EQ(sliders::addChannel(destination, z), 1);
  ASSERT_EQ(sliders::addChannel(destination, channel("Cube/Position.Y")), 1);

  // Calls the handler directly to copy onto a bank that already has two sliders, which copying to
  // a new instance does not cover. A null result means no error.
  EXPECT_EQ(host.handler().inst->copy(destination, source), nullptr);
  EXPECT_EQ(scene().subscriberCount(z), 0u);
  EXPECT_EQ(scene().subscriberCount(x), 2u);  // the source and the copy
  ASSERT_EQ(destination->count, 1);
  EXPECT_EQ(destination->entries[0].channel, x);
  // The destination went from two sliders to one, so its old second slot must be emptied and not
  // merely left beyond count.
  EXPECT_FALSE(destination->entries[1].channel);
}

}  // namespace
