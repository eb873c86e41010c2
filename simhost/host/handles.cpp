#include "simhost/host/handles.h"

#include <array>

namespace simhost {

namespace {

// What a block's presence depends on.
struct Bank {
  uint32_t flags;
  bool paired;
};

bool always(Bank) { return true; }
bool poseKeyOn(Bank bank) { return (bank.flags & POSE_KEY_FLAG) != 0; }
bool poseToolsOn(Bank bank) { return (bank.flags & POSE_TOOLS_FLAG) != 0; }
bool rowsScrollOn(Bank bank) { return rowsScroll(bank.flags); }
bool multiSelectOn(Bank bank) { return (bank.flags & MULTI_SELECT_FLAG) != 0; }
bool mirrorButtonsOn(Bank bank) { return poseToolsOn(bank) && bank.paired; }

// One block of handles: present while the bank's flags call for it, with
// perSlider handles for each slider plus fixed ones, numbered after the
// blocks before it. The pose key is the panel's fifth part, in a block of
// its own.
struct Block {
  bool (*present)(Bank bank);
  int perSlider;
  int fixed;
};
enum BlockName { SLIDERS, PANEL, POSE_KEY, TOOLS, SCROLL, LABELS, MIRROR, BLOCKS };
constexpr std::array<Block, BLOCKS> BLOCK_TABLE = {{
    {always, 3, 0},           // SLIDERS
    {always, 0, 4},           // PANEL
    {poseKeyOn, 0, 1},        // POSE_KEY
    {poseToolsOn, 0, 3},      // TOOLS
    {rowsScrollOn, 0, 1},     // SCROLL
    {multiSelectOn, 1, 0},    // LABELS
    {mirrorButtonsOn, 0, 2},  // MIRROR
}};

// Handles of a block of this bank: none while its option is off.
int blockSize(const Block &block, int sliders, Bank bank) {
  if (!block.present(bank)) return 0;
  return block.perSlider * sliders + block.fixed;
}

// A handle as its block and its place there.
struct Place {
  BlockName block;
  int offset;
};

// The handle's block and offset in it, as in the numbering; none for a
// part or slider the numbering has not.
std::optional<Place> placeOf(const Handle &handle, int sliders) {
  const auto within = [](int part, int parts) { return part >= 0 && part < parts; };
  if (const auto *s = std::get_if<SliderHandle>(&handle)) {
    const int part = static_cast<int>(s->part), parts = BLOCK_TABLE[SLIDERS].perSlider;
    if (!within(s->slider, sliders) || !within(part, parts)) return std::nullopt;
    return Place{SLIDERS, parts * s->slider + part};
  }
  if (const auto *p = std::get_if<PanelPart>(&handle)) {
    if (*p == PanelPart::PoseKey) return Place{POSE_KEY, 0};
    const int part = static_cast<int>(*p);
    if (!within(part, BLOCK_TABLE[PANEL].fixed)) return std::nullopt;
    return Place{PANEL, part};
  }
  if (const auto *l = std::get_if<LabelHandle>(&handle)) {
    if (!within(l->slider, sliders)) return std::nullopt;
    return Place{LABELS, l->slider};
  }
  if (const auto *m = std::get_if<MirrorPart>(&handle)) {
    const int part = static_cast<int>(*m);
    if (!within(part, BLOCK_TABLE[MIRROR].fixed)) return std::nullopt;
    return Place{MIRROR, part};
  }
  if (const auto *t = std::get_if<ToolPart>(&handle)) {
    const int part = static_cast<int>(*t);
    if (!within(part, BLOCK_TABLE[TOOLS].fixed)) return std::nullopt;
    return Place{TOOLS, part};
  }
  const int part = static_cast<int>(std::get<ScrollPart>(handle));
  if (!within(part, BLOCK_TABLE[SCROLL].fixed)) return std::nullopt;
  return Place{SCROLL, part};
}

Handle handleAt(BlockName block, int offset) {
  const int parts = BLOCK_TABLE[SLIDERS].perSlider;
  switch (block) {
    case SLIDERS: return SliderHandle{offset / parts, static_cast<SliderPart>(offset % parts)};
    case PANEL: return static_cast<PanelPart>(offset);
    case POSE_KEY: return PanelPart::PoseKey;
    case SCROLL: return static_cast<ScrollPart>(offset);
    case LABELS: return LabelHandle{offset};
    case MIRROR: return static_cast<MirrorPart>(offset);
    default: return static_cast<ToolPart>(offset);
  }
}

}  // namespace

int HandleMap::count() const {
  int total = 0;
  for (const Block &block : BLOCK_TABLE) total += blockSize(block, sliders_, {flags_, paired_});
  return total;
}

std::optional<Handle> HandleMap::at(int index) const {
  if (index < 0) return std::nullopt;
  int first = 0;
  for (int b = 0; b < BLOCKS; ++b) {
    const int size = blockSize(BLOCK_TABLE[b], sliders_, {flags_, paired_});
    if (index < first + size) return handleAt(static_cast<BlockName>(b), index - first);
    first += size;
  }
  return std::nullopt;
}

std::optional<int> HandleMap::indexOf(const Handle &handle) const {
  const std::optional<Place> place = placeOf(handle, sliders_);
  const Bank bank{flags_, paired_};
  if (!place || blockSize(BLOCK_TABLE[place->block], sliders_, bank) == 0) return std::nullopt;
  int first = 0;
  for (int b = 0; b < place->block; ++b) first += blockSize(BLOCK_TABLE[b], sliders_, bank);
  return first + place->offset;
}

bool rowsScroll(uint32_t flags) {
  const uint32_t setting = (flags & ROWS_MASK) >> ROWS_SHIFT;
  return setting != 0 && setting < ROWS_SETTINGS;
}

ShownRows shownRowsOf(uint32_t flags, int rowsShown) {
  if (!rowsScroll(flags)) return {};
  return {static_cast<int>((flags & FIRST_ROW_MASK) >> FIRST_ROW_SHIFT), rowsShown};
}

bool HandleMap::showsRow(int s) const {
  if (collapsed_ || s < 0 || s >= sliders_) return false;
  if (!rowsScroll(flags_) || rows_.count < 0) return true;
  return s >= rows_.first && s < rows_.first + rows_.count;
}

bool HandleMap::shown(const Handle &handle) const {
  if (!indexOf(handle)) return false;
  if (const auto *s = std::get_if<SliderHandle>(&handle)) return showsRow(s->slider);
  if (const auto *l = std::get_if<LabelHandle>(&handle)) return showsRow(l->slider);
  if (std::holds_alternative<ScrollPart>(handle)) return !collapsed_ && sliders_ > 0;
  return !collapsed_ || std::holds_alternative<PanelPart>(handle);
}

// The title strip takes a press between these insets from the panel's left
// and right edges, in its top TITLE_STRIP pixels; the rest holds buttons.
constexpr double TITLE_LEFT_INSET = 16;
constexpr double TITLE_RIGHT_INSET = 48;
constexpr double TITLE_STRIP = 16;

std::optional<TitlePoint> titleGrabPoint(double x, double y, double width) {
  const double left = x + TITLE_LEFT_INSET, right = x + width - TITLE_RIGHT_INSET;
  if (!(right - left >= 2)) return std::nullopt;
  return TitlePoint{(left + right) / 2, y + TITLE_STRIP / 2};
}

}  // namespace simhost
