/*
 * Measures text in two modes: with a fixed width set, 14 characters at 7 pixels give 98; setting
 * it to 0 brings back the normal measuring. The setting outlives a test, so the first test puts it
 * back to 0.
 */
#include "simhost/host/fonts.h"

#include <gtest/gtest.h>

#include "simhost/host/renderer.h"

namespace simhost {
namespace {

TEST(Fonts, FixedCharWidthCountsCharactersNotBytesOfUtf8) {
  setFixedCharWidth(7);
  EXPECT_EQ(textWidth("Jaw:Rotation.P"), 7 * 14);
  EXPECT_EQ(textWidth("57.30\xB0"), 7 * 6);
  EXPECT_EQ(textWidth(""), 0);
  EXPECT_EQ(textWidth(nullptr), 0);
  setFixedCharWidth(0);
}

TEST(Fonts, RealFontWidthsFollowTheGlyphs) {
  if (!simhost::renderer()) GTEST_SKIP() << "this build measures text with a fixed estimate";
  setFixedCharWidth(0);
  const int narrow = textWidth("iiiiiiiiii");
  const int wide = textWidth("WWWWWWWWWW");
  EXPECT_GT(narrow, 0);
  EXPECT_GT(wide, 2 * narrow);
  // One pixel of slack, as separately measured halves may round differently.
  EXPECT_NEAR(textWidth("ab") + textWidth("cd"), textWidth("abcd"), 1);
  EXPECT_GT(textWidth("\xB0"), 0) << "a Latin-1 degree sign is measured as one glyph";
  EXPECT_GE(textHeight(), 12);
}

}  // namespace
}  // namespace simhost
