#include "overlay/icons.h"

#include <cstdint>
#include <span>

namespace sliders {

namespace {

constexpr int RING_LEVEL = 80;
constexpr int BLACK = 0;
constexpr int GROUND_ROWS = ICON_SIZE - 2;

// Level of each interior row, rows 1 to 14; the ground darkens downward.
// The four buttons share one ground; the graph button and the knob have their own.
using GroundLevels = std::uint8_t[GROUND_ROWS];
constexpr GroundLevels BUTTON_GROUND = {187, 184, 181, 178, 175, 172, 169,
                                        165, 163, 160, 157, 154, 151, 147};
constexpr GroundLevels GRAPH_GROUND = {188, 184, 181, 178, 175, 172, 169,
                                       166, 162, 160, 157, 154, 151, 148};
constexpr GroundLevels KNOB_GROUND = {191, 187, 184, 181, 178, 175, 172,
                                      169, 165, 163, 160, 157, 154, 151};

// A run of glyph pixels from firstCol to lastCol on the rows firstRow to lastRow.
struct GlyphBlock {
  int firstRow, lastRow;
  int firstCol, lastCol;
  int level;
};

// Black pixels from firstCol to lastCol on one row.
constexpr GlyphBlock span(int row, int firstCol, int lastCol) {
  return {row, row, firstCol, lastCol, BLACK};
}

// Glyph tables: one line a row, each span its first and last column.
// clang-format off
// A ring, thick at top and bottom, with a 2 x 2 dot at its centre.
constexpr GlyphBlock MOVE_GLYPH[] = {
    span(2, 7, 8),
    span(3, 6, 9),
    span(4, 5, 10),
    span(5, 4, 4),     span(5, 11, 11),
    span(6, 3, 4),     span(6, 11, 12),
    span(7, 2, 4),     span(7, 7, 8),     span(7, 11, 13),
    span(8, 2, 4),     span(8, 7, 8),     span(8, 11, 13),
    span(9, 3, 4),     span(9, 11, 12),
    span(10, 4, 4),    span(10, 11, 11),
    span(11, 5, 10),
    span(12, 6, 9),
    span(13, 7, 8),
};

// Two triangles side by side pointing away from each other.
constexpr GlyphBlock RESIZE_GLYPH[] = {
    span(4, 6, 6),     span(4, 9, 9),
    span(5, 5, 6),     span(5, 9, 10),
    span(6, 4, 6),     span(6, 9, 11),
    span(7, 3, 6),     span(7, 9, 12),
    span(8, 3, 6),     span(8, 9, 12),
    span(9, 4, 6),     span(9, 9, 11),
    span(10, 5, 6),    span(10, 9, 10),
    span(11, 6, 6),    span(11, 9, 9),
};

// A triangle with its wide side on row 6 and its point on row 10.
constexpr GlyphBlock EXPANDED_GLYPH[] = {
    span(6, 3, 12),
    span(7, 4, 11),
    span(8, 5, 10),
    span(9, 6, 9),
    span(10, 7, 8),
};

// A triangle with its upright side on column 6, pointing right.
constexpr GlyphBlock COLLAPSED_GLYPH[] = {
    span(3, 6, 6),
    span(4, 6, 7),
    span(5, 6, 8),
    span(6, 6, 9),
    span(7, 6, 10),
    span(8, 6, 10),
    span(9, 6, 9),
    span(10, 6, 8),
    span(11, 6, 7),
    span(12, 6, 6),
};

// The capital letter E.
constexpr GlyphBlock GRAPH_GLYPH[] = {
    span(3, 5, 9),
    span(4, 5, 5),
    span(5, 5, 5),
    span(6, 5, 5),
    span(7, 5, 8),
    span(8, 5, 5),
    span(9, 5, 5),
    span(10, 5, 5),
    span(11, 5, 9),
};

// A key diamond, its corners on rows 3 and 12 and columns 3 and 12.
constexpr GlyphBlock POSE_KEY_GLYPH[] = {
    span(3, 7, 8),
    span(4, 6, 9),
    span(5, 5, 10),
    span(6, 4, 11),
    span(7, 3, 12),
    span(8, 3, 12),
    span(9, 4, 11),
    span(10, 5, 10),
    span(11, 6, 9),
    span(12, 7, 8),
};

// A block of black pixels.
constexpr GlyphBlock blackBlock(int firstRow, int lastRow, int firstCol, int lastCol) {
  return {firstRow, lastRow, firstCol, lastCol, BLACK};
}

// Two sheets, the front one lower right of the one behind it.
constexpr GlyphBlock COPY_GLYPH[] = {
    blackBlock(3, 3, 3, 9),   blackBlock(4, 10, 3, 3),  blackBlock(10, 10, 4, 5),
    blackBlock(4, 5, 9, 9),   blackBlock(6, 6, 6, 12),  blackBlock(13, 13, 6, 12),
    blackBlock(7, 12, 6, 6),  blackBlock(7, 12, 12, 12),
};

// A board with its clip at the top and three lines of writing.
constexpr GlyphBlock PASTE_GLYPH[] = {
    blackBlock(2, 4, 6, 9),    blackBlock(4, 4, 3, 12),  blackBlock(13, 13, 3, 12),
    blackBlock(5, 12, 3, 3),   blackBlock(5, 12, 12, 12), blackBlock(7, 7, 5, 10),
    blackBlock(9, 9, 5, 10),   blackBlock(11, 11, 5, 8),
};

// An arrow from the left half onto the right half across a dotted middle
// line: left onto right; its mirror image: right onto left.
constexpr GlyphBlock MIRROR_RIGHTWARD_GLYPH[] = {
    blackBlock(3, 3, 7, 8),    blackBlock(12, 12, 7, 8), blackBlock(7, 8, 2, 9),
    blackBlock(5, 10, 10, 10), blackBlock(6, 9, 11, 11), blackBlock(7, 8, 12, 12),
};
constexpr GlyphBlock MIRROR_LEFTWARD_GLYPH[] = {
    blackBlock(3, 3, 7, 8),  blackBlock(12, 12, 7, 8), blackBlock(7, 8, 6, 13),
    blackBlock(5, 10, 5, 5), blackBlock(6, 9, 4, 4),   blackBlock(7, 8, 3, 3),
};

// A vertical bar, light on its left half and darker on its right half.
constexpr GlyphBlock KNOB_GLYPH[] = {
    {3, 12, 6, 7, 208},
    {3, 12, 8, 9, 134},
};
// clang-format on

constexpr bool onRing(int row, int col) {
  return row == 0 || col == 0 || row == ICON_SIZE - 1 || col == ICON_SIZE - 1;
}

constexpr bool inBlock(const GlyphBlock &block, int row, int col) {
  return block.firstRow <= row && row <= block.lastRow && block.firstCol <= col &&
         col <= block.lastCol;
}

constexpr int levelAt(const GroundLevels &ground, std::span<const GlyphBlock> glyph, int row,
                      int col) {
  if (onRing(row, col)) return RING_LEVEL;
  for (const GlyphBlock &block : glyph) {
    if (inBlock(block, row, col)) return block.level;
  }
  return ground[row - 1];
}

constexpr IconImage paintIcon(const GroundLevels &ground, std::span<const GlyphBlock> glyph) {
  IconImage icon{ICON_SIZE, ICON_SIZE, {}};
  for (int row = 0; row < ICON_SIZE; ++row) {
    for (int col = 0; col < ICON_SIZE; ++col) {
      auto level = static_cast<unsigned char>(levelAt(ground, glyph, row, col));
      unsigned char *pixel = icon.pixels + (row * ICON_SIZE + col) * ICON_BYTES_PER_PIXEL;
      pixel[0] = pixel[1] = pixel[2] = level;
      pixel[3] = 255;
    }
  }
  return icon;
}

}  // namespace

constexpr IconImage OverlayIcons[ICON_COUNT] = {
    paintIcon(BUTTON_GROUND, MOVE_GLYPH),       // ICON_MOVE
    paintIcon(BUTTON_GROUND, RESIZE_GLYPH),     // ICON_RESIZE
    paintIcon(BUTTON_GROUND, EXPANDED_GLYPH),   // ICON_EXPANDED
    paintIcon(BUTTON_GROUND, COLLAPSED_GLYPH),  // ICON_COLLAPSED
    paintIcon(GRAPH_GROUND, GRAPH_GLYPH),       // ICON_GRAPH
    paintIcon(KNOB_GROUND, KNOB_GLYPH),         // ICON_KNOB
};

constexpr IconImage PoseKeyIcon = paintIcon(BUTTON_GROUND, POSE_KEY_GLYPH);
constexpr IconImage CopyPoseIcon = paintIcon(BUTTON_GROUND, COPY_GLYPH);
constexpr IconImage PastePoseIcon = paintIcon(BUTTON_GROUND, PASTE_GLYPH);
constexpr IconImage MirrorLeftOntoRightIcon = paintIcon(BUTTON_GROUND, MIRROR_RIGHTWARD_GLYPH);
constexpr IconImage MirrorRightOntoLeftIcon = paintIcon(BUTTON_GROUND, MIRROR_LEFTWARD_GLYPH);

// The images are constants: made by the compiler, not at start-up.
static_assert(OverlayIcons[ICON_KNOB].pixels[(3 * ICON_SIZE + 6) * ICON_BYTES_PER_PIXEL] == 208);

}  // namespace sliders
