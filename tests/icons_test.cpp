// The six overlay icons, pixel by pixel against their picture tables.
#include "overlay/icons.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using sliders::ICON_SIZE;
using sliders::OverlayIcons;

// Pixels are stored row by row, four bytes each: row 2, column 7 starts at byte (2 * 16 + 7) * 4 =
// 156. One byte is enough because another test proves the first three equal. Row and column must
// be 0 to 15; nothing checks them.
int levelOf(int icon, int row, int col) {
  return OverlayIcons[icon].pixels[(row * ICON_SIZE + col) * 4];
}

// Ground levels of rows 1 to 14 by icon.
constexpr std::array<int, 14> BUTTON_GROUND{187, 184, 181, 178, 175, 172, 169,
                                            165, 163, 160, 157, 154, 151, 147};
// Differs from the button ground by one level in rows 1, 8, 9 and 14, so the two tables can't be
// merged.
constexpr std::array<int, 14> GRAPH_GROUND{188, 184, 181, 178, 175, 172, 169,
                                           166, 162, 160, 157, 154, 151, 148};
// The button ground moved down one row, with 191 on top: row 2 here is 187, which is row 1 there.
constexpr std::array<int, 14> KNOB_GROUND{191, 187, 184, 181, 178, 175, 172,
                                          169, 165, 163, 160, 157, 154, 151};

// Index the result with row - 1. Rows 0 and 15 belong to the ring and have no entry, so asking for
// them would read outside the array.
const std::array<int, 14> &groundOf(int icon) {
  if (icon == sliders::ICON_GRAPH) return GRAPH_GROUND;
  if (icon == sliders::ICON_KNOB) return KNOB_GROUND;
  return BUTTON_GROUND;
}

// The ASSERT checks stop at the first wrong pixel, so a broken picture gives one message and not
// hundreds.
TEST(Icons, AreOpaqueGreySixteenBySixteen) {
  for (int icon = 0; icon < sliders::ICON_COUNT; ++icon) {
    EXPECT_EQ(OverlayIcons[icon].width, 16);
    EXPECT_EQ(OverlayIcons[icon].height, 16);
    for (int p = 0; p < ICON_SIZE * ICON_SIZE; ++p) {
      const unsigned char *pixel = OverlayIcons[icon].pixels + p * 4;
      ASSERT_EQ(pixel[0], pixel[1]) << "icon " << icon << " pixel " << p;
      ASSERT_EQ(pixel[0], pixel[2]) << "icon " << icon << " pixel " << p;
      ASSERT_EQ(pixel[3], 255) << "icon " << icon << " pixel " << p;
    }
  }
}

// One loop walks the four edges at once, which checks the corners twice. The ground is then read
// in columns 1 and 14, where no glyph can cover it.
TEST(Icons, RingIsLevel80AndGroundDarkensRowByRow) {
  for (int icon = 0; icon < sliders::ICON_COUNT; ++icon) {
    for (int i = 0; i < ICON_SIZE; ++i) {
      EXPECT_EQ(levelOf(icon, 0, i), 80) << "icon " << icon;
      EXPECT_EQ(levelOf(icon, 15, i), 80) << "icon " << icon;
      EXPECT_EQ(levelOf(icon, i, 0), 80) << "icon " << icon;
      EXPECT_EQ(levelOf(icon, i, 15), 80) << "icon " << icon;
    }
    // Columns 1 and 14 carry no glyph in any icon.
    for (int row = 1; row <= 14; ++row) {
      EXPECT_EQ(levelOf(icon, row, 1), groundOf(icon)[row - 1])
          << "icon " << icon << " row " << row;
      EXPECT_EQ(levelOf(icon, row, 14), groundOf(icon)[row - 1])
          << "icon " << icon << " row " << row;
    }
  }
}

// The icon is an index into OverlayIcons. Row and column stay within 1 to 14 wherever the ground
// is expected.
struct GlyphPixel {
  int icon, row, col;
  int level;  // -1: the ground of that row
};

// Lies outside the 0 to 255 of a real level; 0 could not serve, as it is the level of the black
// glyphs.
constexpr int GROUND = -1;

// Names a failing case by its position in place of raw bytes.
void PrintTo(const GlyphPixel &p, std::ostream *out) {
  *out << "icon " << p.icon << " row " << p.row << " col " << p.col;
}

class IconGlyph : public ::testing::TestWithParam<GlyphPixel> {};

// For icon 0, row 2, column 6 the level is GROUND, so the expected value is the second button
// entry, 184.
TEST_P(IconGlyph, HasTheLevelOfItsPicture) {
  const GlyphPixel &p = GetParam();
  int expected = p.level == GROUND ? groundOf(p.icon)[p.row - 1] : p.level;
  EXPECT_EQ(levelOf(p.icon, p.row, p.col), expected);
}

// Glyph pixels are paired with ground pixels just beyond them, which fixes the edges of a shape
// without listing it whole: in icon 2, row 6 is black at column 12 and ground at column 13, so a
// glyph one pixel too wide fails.
INSTANTIATE_TEST_SUITE_P(
    Table, IconGlyph,
    ::testing::Values(
        // Move: ring thick at top and bottom, 2 x 2 centre dot.
        GlyphPixel{0, 2, 7, 0}, GlyphPixel{0, 2, 8, 0}, GlyphPixel{0, 2, 6, GROUND},
        GlyphPixel{0, 2, 9, GROUND}, GlyphPixel{0, 7, 2, 0}, GlyphPixel{0, 7, 4, 0},
        GlyphPixel{0, 7, 5, GROUND}, GlyphPixel{0, 7, 7, 0}, GlyphPixel{0, 8, 8, 0},
        GlyphPixel{0, 8, 9, GROUND}, GlyphPixel{0, 8, 13, 0}, GlyphPixel{0, 10, 4, 0},
        GlyphPixel{0, 10, 5, GROUND}, GlyphPixel{0, 13, 7, 0}, GlyphPixel{0, 14, 7, GROUND},
        // Resize: two triangles pointing apart.
        GlyphPixel{1, 3, 6, GROUND}, GlyphPixel{1, 4, 6, 0}, GlyphPixel{1, 4, 7, GROUND},
        GlyphPixel{1, 4, 9, 0}, GlyphPixel{1, 7, 3, 0}, GlyphPixel{1, 7, 7, GROUND},
        GlyphPixel{1, 7, 12, 0}, GlyphPixel{1, 11, 9, 0}, GlyphPixel{1, 12, 9, GROUND},
        // Expanded: wide side on row 6, point on row 10.
        GlyphPixel{2, 5, 7, GROUND}, GlyphPixel{2, 6, 3, 0}, GlyphPixel{2, 6, 12, 0},
        GlyphPixel{2, 6, 13, GROUND}, GlyphPixel{2, 10, 7, 0}, GlyphPixel{2, 10, 9, GROUND},
        GlyphPixel{2, 11, 7, GROUND},
        // Collapsed: upright side on column 6, pointing right.
        GlyphPixel{3, 2, 6, GROUND}, GlyphPixel{3, 3, 6, 0}, GlyphPixel{3, 3, 7, GROUND},
        GlyphPixel{3, 7, 5, GROUND}, GlyphPixel{3, 7, 10, 0}, GlyphPixel{3, 8, 11, GROUND},
        GlyphPixel{3, 12, 6, 0}, GlyphPixel{3, 13, 6, GROUND},
        // Graph: the letter E.
        GlyphPixel{4, 3, 5, 0}, GlyphPixel{4, 3, 9, 0}, GlyphPixel{4, 4, 6, GROUND},
        GlyphPixel{4, 7, 8, 0}, GlyphPixel{4, 7, 9, GROUND}, GlyphPixel{4, 11, 9, 0},
        GlyphPixel{4, 12, 5, GROUND},
        // Knob: a bar over rows 3 to 12, light left half, darker right half.
        GlyphPixel{5, 2, 6, GROUND}, GlyphPixel{5, 3, 6, 208}, GlyphPixel{5, 3, 7, 208},
        GlyphPixel{5, 3, 8, 134}, GlyphPixel{5, 12, 9, 134}, GlyphPixel{5, 8, 5, GROUND},
        GlyphPixel{5, 8, 10, GROUND}, GlyphPixel{5, 13, 7, GROUND}));

}  // namespace
