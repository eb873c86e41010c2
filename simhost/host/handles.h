// The one place in the reference host that knows how the slider module
// numbers its overlay's handles: what handle i of a bank is, from the
// bank's slider count and flags, and back. Scripts, the window, the
// validator and the tests all ask here.
//
// The handles come in blocks, numbered from 0 in this order, each block
// present only while its option is on:
//   3 per slider (knob, previous key, next key) | 4 panel (resize, move,
//   collapse, graph editor) | the pose key (POSE_KEY_FLAG) |
//   the tool row's copy, paste and tween knob (POSE_TOOLS_FLAG) |
//   the scroll strip's thumb (the ROWS_MASK field not All) |
//   each slider's label (MULTI_SELECT_FLAG) | the two mirror buttons, left
//   onto right and right onto left (POSE_TOOLS_FLAG, while the bank has a
//   left/right pair).
// A new block goes in its place in this order: a type in Handle, a row in
// the block table of handles.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>

namespace simhost {

// Bank flags that add handles.
constexpr uint32_t POSE_KEY_FLAG = 0x200;
constexpr uint32_t POSE_TOOLS_FLAG = 0x400;
constexpr uint32_t MULTI_SELECT_FLAG = 0x800;
// "Rows": 0 all rows, 1 as many as fit, 2 .. 6 that many of ROW_COUNTS; the
// rows then scroll, from the first row shown, a field of its own.
constexpr uint32_t ROWS_MASK = 0x7000;
constexpr int ROWS_SHIFT = 12;
constexpr int ROWS_SETTINGS = 7;
constexpr int ROW_COUNTS[ROWS_SETTINGS] = {0, 0, 8, 12, 16, 24, 32};
constexpr uint32_t FIRST_ROW_MASK = 0x3F000000;
constexpr int FIRST_ROW_SHIFT = 24;
// Whether a bank with these flags scrolls its rows (a setting without a
// name shows every row).
bool rowsScroll(uint32_t flags);

enum class SliderPart { Knob = 0, PrevKey = 1, NextKey = 2 };
// The title strip's buttons; PoseKey is there only with POSE_KEY_FLAG.
enum class PanelPart { Resize = 0, Move = 1, Collapse = 2, Graph = 3, PoseKey = 4 };
enum class ToolPart { Copy = 0, Paste = 1, Tween = 2 };
enum class ScrollPart { Thumb = 0 };
// The mirror buttons: left onto right keys the right side from the left.
enum class MirrorPart { LeftOntoRight = 0, RightOntoLeft = 1 };

struct SliderHandle {
  int slider = 0;
  SliderPart part = SliderPart::Knob;
  bool operator==(const SliderHandle &) const = default;
};

// A slider's label, a handle with MULTI_SELECT_FLAG: a click selects.
struct LabelHandle {
  int slider = 0;
  bool operator==(const LabelHandle &) const = default;
};

// What a handle is.
using Handle = std::variant<SliderHandle, PanelPart, ToolPart, ScrollPart, LabelHandle, MirrorPart>;

// The slider rows a bank shows: count rows from first; every row unless set.
struct ShownRows {
  int first = 0;
  int count = -1;  // -1: all of them
};

// The rows a bank with these flags shows, rowsShown of them as its last
// draw counted; every row while they do not scroll.
ShownRows shownRowsOf(uint32_t flags, int rowsShown);

// The handles of one bank, from what their numbering depends on.
class HandleMap {
 public:
  // collapsed: whether the bank shows only its title strip; rows: the
  // slider rows it shows while they scroll; paired: whether it has a
  // left/right pair (the mirror buttons need one).
  HandleMap(int sliders, uint32_t flags, bool collapsed = false, ShownRows rows = {},
            bool paired = false)
      : sliders_(sliders < 0 ? 0 : sliders),
        flags_(flags),
        collapsed_(collapsed),
        rows_(rows),
        paired_(paired) {}

  int sliders() const { return sliders_; }
  uint32_t flags() const { return flags_; }
  bool collapsed() const { return collapsed_; }
  bool paired() const { return paired_; }
  // How many handles the bank offers.
  int count() const;
  // What handle index is; none for an index the bank does not offer.
  std::optional<Handle> at(int index) const;
  // The index of a handle; none when the bank does not offer it (its
  // option off, a slider or part out of range).
  std::optional<int> indexOf(const Handle &handle) const;
  // Whether what the handle sits on is drawn, so that a press on it acts:
  // a collapsed bank hides its slider rows and labels, its tool row with
  // the mirror buttons and its scroll strip, a scrolling bank the rows
  // scrolled out, though it still counts and places their handles.
  bool shown(const Handle &handle) const;
  // Whether slider row s is drawn.
  bool showsRow(int s) const;

 private:
  int sliders_;
  uint32_t flags_;
  bool collapsed_;
  ShownRows rows_;
  bool paired_;
};

// Where a press on a bank's title strip drags the whole panel (the module
// claims it as a panel drag): the middle of the strip between its move
// handle and its buttons, for a panel at (x, y) this wide; none when the
// strip is too narrow to take hold of.
struct TitlePoint {
  double x = 0, y = 0;
};
std::optional<TitlePoint> titleGrabPoint(double x, double y, double width);

// Slider rows lie 20 pixels apart: a person's press reaches a row's handles
// no more than half of that above or below them.
constexpr double ROW_REACH = 10;

}  // namespace simhost
