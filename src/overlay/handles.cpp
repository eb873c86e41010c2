/*
 * Turns a flat handle index into a block, slider and part, and back. Both directions walk the same
 * block table and add up block sizes computed from the bank at that moment, so they stay inverses
 * of each other. Nothing is cached: an index holds only while the slider count and the conditions
 * that switch blocks on stay unchanged.
 */
#include "overlay/handles.h"

#include "overlay/layout.h"
#include "overlay/rows.h"

namespace sliders {

namespace {

bool always(const SliderBank &) { return true; }
bool poseKeyShown(const SliderBank &bank) { return (bank.flags & BANK_POSE_KEY) != 0; }
bool poseToolsOn(const SliderBank &bank) { return (bank.flags & BANK_POSE_TOOLS) != 0; }
bool multiSelectOn(const SliderBank &bank) { return (bank.flags & BANK_MULTI_SELECT) != 0; }
bool mirrorButtonsOn(const SliderBank &bank) { return hasMirrorButtons(bank); }

// One block of handles: present while its option is on, with perSlider
// handles for each slider plus fixed ones.
struct BlockLayout {
  bool (*present)(const SliderBank &bank);
  int perSlider;
  int fixed;
};

// Indexed by HandleBlock, in numbering order.
constexpr BlockLayout BLOCKS[HANDLE_BLOCK_COUNT] = {
    {always, 3, 0},           // HANDLE_BLOCK_SLIDERS
    {always, 0, 4},           // HANDLE_BLOCK_PANEL
    {poseKeyShown, 0, 1},     // HANDLE_BLOCK_POSE_KEY
    {poseToolsOn, 0, 3},      // HANDLE_BLOCK_TOOLS
    {rowsScroll, 0, 1},       // HANDLE_BLOCK_SCROLL
    {multiSelectOn, 1, 0},    // HANDLE_BLOCK_LABELS
    {mirrorButtonsOn, 0, 2},  // HANDLE_BLOCK_MIRROR
};

int sliderCount(const SliderBank &bank) { return bank.count; }

int blockSize(const SliderBank &bank, const BlockLayout &block) {
  if (!block.present(bank)) return 0;
  return block.perSlider * sliderCount(bank) + block.fixed;
}

}  // namespace

int handleCount(const SliderBank &bank) {
  int total = 0;
  for (const BlockLayout &block : BLOCKS) total += blockSize(bank, block);
  return total;
}

// With 2 sliders, the slider block takes 0 to 5 and the panel block 6 to 9. Index 4 is then slider
// 1, part 1, and index 7 is panel part 1.
bool describeHandle(const SliderBank &bank, int i, HandleInfo *info) {
  // A negative index would otherwise pass the range test of the first block.
  if (i < 0) return false;
  int first = 0;
  for (int b = 0; b < HANDLE_BLOCK_COUNT; ++b) {
    const BlockLayout &block = BLOCKS[b];
    const int size = blockSize(bank, block);
    if (i < first + size) {
      const int offset = i - first;
      const int sliderHandles = block.perSlider * sliderCount(bank);
      // A block without per-slider handles never gets here, so the division by perSlider cannot be
      // by zero.
      if (offset < sliderHandles)
        *info = {static_cast<HandleBlock>(b), offset / block.perSlider, offset % block.perSlider};
      else
        *info = {static_cast<HandleBlock>(b), -1, offset - sliderHandles};
      return true;
    }
    first += size;
  }
  return false;
}

int handleIndex(const SliderBank &bank, const HandleInfo &info) {
  if (info.block < 0 || info.block >= HANDLE_BLOCK_COUNT) return -1;
  int first = 0;
  for (int b = 0; b < info.block; ++b) first += blockSize(bank, BLOCKS[b]);
  const BlockLayout &block = BLOCKS[info.block];
  // An absent block has no size, so the sum above would give an index belonging to a later block.
  if (!block.present(bank)) return -1;
  const int sliderHandles = block.perSlider * sliderCount(bank);
  // A negative slider selects the fixed parts, which are numbered after all per-slider ones.
  if (info.slider >= 0) {
    if (info.slider >= sliderCount(bank) || info.part < 0 || info.part >= block.perSlider)
      return -1;
    return first + info.slider * block.perSlider + info.part;
  }
  if (info.part < 0 || info.part >= block.fixed) return -1;
  return first + sliderHandles + info.part;
}

// Does not test whether the block is present: a pose-key handle gives true even with its option
// off.
bool handleShown(const SliderBank &bank, const HandleInfo &info) {
  switch (info.block) {
    case HANDLE_BLOCK_SLIDERS:
    case HANDLE_BLOCK_LABELS: return showsRow(bank, info.slider);
    case HANDLE_BLOCK_TOOLS:
    case HANDLE_BLOCK_MIRROR: return showsToolRow(bank);
    case HANDLE_BLOCK_SCROLL: return showsScrollStrip(bank);
    default: return true;
  }
}

}  // namespace sliders
