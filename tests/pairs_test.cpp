// The left/right pair rule: which names carry one side token, which two
// names mirror each other, and which sliders of a bank become partners
// (paths equal but for one mirrored name, one candidate each); and the
// label and mirror handles that Multi-Select and a pair add.
#include "bank/pairs.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "bank/binding.h"
#include "fixture.h"
#include "overlay/handles.h"
#include "simhost/host/handles.h"

namespace {

using sliders::MirrorSide;
using sliders::SIDE_LEFT;
using sliders::SIDE_NONE;
using sliders::SIDE_RIGHT;

TEST(PairRule, ASideTokenIsAWordACamelCasePartOrALoneLetterSetOff) {
  struct Case {
    const char *name;
    MirrorSide side;
  } cases[] = {
      {"eyeBlinkLeft", SIDE_LEFT},
      {"eyeBlinkRight", SIDE_RIGHT},
      {"LeftArm", SIDE_LEFT},
      {"left_arm", SIDE_LEFT},
      {"ARM RIGHT", SIDE_RIGHT},
      {"arm-left", SIDE_LEFT},
      {"Brow_L", SIDE_LEFT},
      {"Brow_R", SIDE_RIGHT},
      {"Arm.L", SIDE_LEFT},
      {"L_eye", SIDE_LEFT},
      {"r.hand", SIDE_RIGHT},
      {"Arm l", SIDE_LEFT},
      {"R", SIDE_RIGHT},
      // No token: a side word inside another word, a letter inside a word.
      {"Leftover", SIDE_NONE},
      {"cleft", SIDE_NONE},
      {"Bright", SIDE_NONE},
      {"eyeblinkleft", SIDE_NONE},
      {"Lower", SIDE_NONE},
      {"ArmL", SIDE_NONE},
      {"L2", SIDE_NONE},
      {"jawOpen", SIDE_NONE},
      {"", SIDE_NONE},
      // Two tokens: no side.
      {"LeftRight", SIDE_NONE},
      {"L_arm_R", SIDE_NONE},
      {"Left_L", SIDE_NONE},
  };
  for (const Case &c : cases) EXPECT_EQ(sliders::sideTokenOf(c.name).side, c.side) << c.name;
}

TEST(PairRule, TwoNamesMirrorWhenOnlyTheTokenSwapsSides) {
  struct Case {
    const char *a, *b;
    MirrorSide side;  // a's side when they mirror
  } cases[] = {
      {"eyeBlinkLeft", "eyeBlinkRight", SIDE_LEFT},
      {"RightArm", "LeftArm", SIDE_RIGHT},
      {"Brow_L", "Brow_R", SIDE_LEFT},
      {"Arm.R", "Arm.L", SIDE_RIGHT},
      {"L_eye", "R_eye", SIDE_LEFT},
      {"arm_left", "arm_RIGHT", SIDE_LEFT},
      {"Brow_L", "Brow_L", SIDE_NONE},
      {"Brow_L", "Brows_R", SIDE_NONE},
      {"Arm.L", "Arm_R", SIDE_NONE},
      {"eyeBlinkLeft", "eyeblinkright", SIDE_NONE},
      {"LeftRight", "RightRight", SIDE_NONE},
      {"jawOpen", "jawOpen", SIDE_NONE},
  };
  for (const Case &c : cases)
    EXPECT_EQ(sliders::mirroredName(c.a, c.b), c.side) << c.a << " " << c.b;
}

class PairsThroughTheBank : public fixture::ModuleTest {
 protected:
  void addMorphs(const char *object, std::initializer_list<const char *> names) {
    const GroupId group = scene().addGroup(scene().findGroup(object), "MorphGroup");
    for (const char *name : names) scene().addChannel(group, name, CHANNEL_TYPE_PERCENT);
  }
  sliders::SliderBank *bankWith(std::initializer_list<const char *> paths) {
    sliders::SliderBank *bank = newBank();
    for (const char *path : paths) sliders::addChannel(bank, channel(path));
    return bank;
  }
};

// Bones of mirrored names pair by their items' names, morphs by their own;
// a slider with two candidates, and a name with two tokens, pair with none.
TEST_F(PairsThroughTheBank, PartnersAreMutualSingleCandidatesWhosePathsDifferInOneMirroredName) {
  const ItemId body = scene().addObject("Body");
  for (const char *bone : {"Arm_L", "Arm_R", "Leg_L", "Leg_R"}) scene().addBone(body, bone);
  for (const char *leg : {"Body/Leg_L", "Body/Leg_R"})
    for (const char *twist : {"twistLeft", "twistRight"})
      scene().addChannel(scene().findGroup(leg), twist, CHANNEL_TYPE_NUMBER);
  addMorphs("Body", {"smileLeft", "smileRight", "LeftRight", "RightRight", "jaw"});
  // Leg_L's twistLeft mirrors into Leg_R's twistLeft and into its own
  // twistRight: two candidates.
  sliders::SliderBank *bank =
      bankWith({"Body/Arm_L/Rotation.H", "Body/Arm_R/Rotation.H", "Body/MorphGroup/smileLeft",
                "Body/MorphGroup/smileRight", "Body/Leg_L/twistLeft", "Body/Leg_R/twistLeft",
                "Body/Leg_L/twistRight", "Body/MorphGroup/LeftRight", "Body/MorphGroup/RightRight",
                "Body/MorphGroup/jaw", "Body/Arm_L/Rotation.P"});
  const int expected[] = {1, 0, 3, 2, -1, -1, -1, -1, -1, -1, -1};
  for (int s = 0; s < bank->count; ++s) EXPECT_EQ(sliders::partnerOf(*bank, s), expected[s]) << s;
  EXPECT_EQ(bank->pairCount, 2);
  EXPECT_EQ(sliders::sideOf(*bank, 0), SIDE_LEFT);
  EXPECT_EQ(sliders::sideOf(*bank, 3), SIDE_RIGHT);
  EXPECT_TRUE(sliders::flipsInMirror(bank->entries[0]));    // Rotation.H
  EXPECT_FALSE(sliders::flipsInMirror(bank->entries[2]));   // a morph
  EXPECT_FALSE(sliders::flipsInMirror(bank->entries[10]));  // Rotation.P
  // The panel's list marks a paired slider's side while a mirror feature is on.
  EXPECT_STREQ(sliders::listItemText(bank, 0), "Arm_L:Rotation.H");
  bank->flags |= sliders::BANK_SYMMETRY;
  EXPECT_STREQ(sliders::listItemText(bank, 0), "Arm_L:Rotation.H [L]");
  EXPECT_STREQ(sliders::listItemText(bank, 3), "MorphGroup:smileRight [R]");
  EXPECT_STREQ(sliders::listItemText(bank, 9), "MorphGroup:jaw");
}

// With Multi-Select off there are no label handles; with it, one per
// slider after the blocks before it; the mirror buttons need Pose Tools
// and a pair, and the host's decoder agrees with the module on both.
TEST_F(PairsThroughTheBank, LabelHandlesNeedMultiSelectAndMirrorButtonsAPair) {
  scene().addObject("Head");
  addMorphs("Head", {"blinkLeft", "blinkRight", "jaw"});
  sliders::SliderBank *bank =
      bankWith({"Head/MorphGroup/blinkLeft", "Head/MorphGroup/blinkRight", "Head/MorphGroup/jaw"});
  struct Case {
    uint32_t flags;
    bool paired;
    int count, firstLabel, firstMirror;
  } cases[] = {
      {0, true, 13, -1, -1},
      {sliders::BANK_MULTI_SELECT, true, 16, 13, -1},
      {sliders::BANK_POSE_TOOLS, true, 18, -1, 16},
      {sliders::BANK_POSE_TOOLS | sliders::BANK_MULTI_SELECT, true, 21, 16, 19},
      {sliders::BANK_POSE_TOOLS | sliders::BANK_MULTI_SELECT, false, 19, 16, -1},
      // The scroll thumb (Rows 8) comes between the tool row and the labels.
      {sliders::BANK_POSE_TOOLS | sliders::BANK_MULTI_SELECT | (2u << sliders::BANK_ROWS_SHIFT),
       true, 22, 17, 20},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flags);
    bank->flags = c.flags;
    bank->pairCount = c.paired ? 1 : 0;
    const simhost::HandleMap map(bank->count, bank->flags, false, {}, c.paired);
    EXPECT_EQ(sliders::handleCount(*bank), c.count);
    EXPECT_EQ(map.count(), c.count);
    EXPECT_EQ(sliders::handleIndex(*bank, {sliders::HANDLE_BLOCK_LABELS, 0, 0}), c.firstLabel);
    EXPECT_EQ(map.indexOf(simhost::LabelHandle{0}).value_or(-1), c.firstLabel);
    EXPECT_EQ(map.indexOf(simhost::MirrorPart::LeftOntoRight).value_or(-1), c.firstMirror);
    EXPECT_EQ(sliders::handleIndex(*bank, {sliders::HANDLE_BLOCK_MIRROR, -1, 0}), c.firstMirror);
    const int scroll = c.flags & sliders::BANK_ROWS_MASK ? 16 : -1;
    EXPECT_EQ(sliders::handleIndex(*bank, {sliders::HANDLE_BLOCK_SCROLL, -1, 0}), scroll);
    EXPECT_EQ(map.indexOf(simhost::ScrollPart::Thumb).value_or(-1), scroll);
    if (c.firstLabel >= 0) {
      EXPECT_EQ(map.at(c.firstLabel + 2), simhost::Handle{simhost::LabelHandle{2}});
    }
  }
}

}  // namespace
