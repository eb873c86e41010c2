#include "panel/options.h"

#include "overlay/rows.h"
#include "panel/values.h"

namespace sliders {

namespace {

const char *ON_OFF[] = {"On", "Off", nullptr};
const char *OFF_ON[] = {"Off", "On", nullptr};
const char *CLAMPED_UNCLAMPED[] = {"Clamped", "Unclamped", nullptr};
// Indexed by the "Rows" field's value.
const char *ROWS_ITEMS[] = {"All", "Fit", "8", "12", "16", "24", "32", nullptr};

int itemCount(const BankOption &option) {
  int n = 0;
  while (option.items[n]) ++n;
  return n;
}

int fieldShift(uint32_t mask) {
  int shift = 0;
  while (mask && !(mask & 1u)) mask >>= 1, ++shift;
  return shift;
}

// Sets or clears the option's bit, or sets its field, by the item chosen;
// a value that names no item changes nothing.
void applyOption(int index, PanelControl *control, void *data) {
  const BankOption &option = BankOptions[index];
  auto *bank = static_cast<SliderBank *>(data);
  intptr_t item = getInt(control, CTL_VALUE);
  if (item < 0 || item >= itemCount(option)) return;
  if (option.itemWithBit == ITEM_IS_FIELD) {
    const uint32_t field = static_cast<uint32_t>(item) << fieldShift(option.bits);
    bank->flags = (bank->flags & ~option.bits) | (field & option.bits);
  } else if (item == option.itemWithBit) {
    bank->flags |= option.bits;
  } else {
    bank->flags &= ~option.bits;
  }
}

}  // namespace

const BankOption BankOptions[OPTION_COUNT] = {
    {"Auto Key", ON_OFF, BANK_AUTOKEY, 0, onAutoKeyOption},
    {"Range", CLAMPED_UNCLAMPED, BANK_UNCLAMPED, 1, onRangeOption},
    {"Key Marks", OFF_ON, BANK_KEY_MARKS, 1, onKeyMarksOption},
    {"Pose Key", OFF_ON, BANK_POSE_KEY, 1, onPoseKeyOption},
    {"Pose Tools", OFF_ON, BANK_POSE_TOOLS, 1, onPoseToolsOption},
    {"Rows", ROWS_ITEMS, BANK_ROWS_MASK, ITEM_IS_FIELD, onRowsOption},
};

// A field value without an item (stored by a later version) shows as none
// of them, and stays until an item is chosen.
int optionItem(const BankOption &option, const SliderBank *bank) {
  if (option.itemWithBit == ITEM_IS_FIELD)
    return static_cast<int>((bank->flags & option.bits) >> fieldShift(option.bits));
  return bank->flags & option.bits ? option.itemWithBit : 1 - option.itemWithBit;
}

void onAutoKeyOption(PanelControl *control, void *bank) { applyOption(0, control, bank); }
void onRangeOption(PanelControl *control, void *bank) { applyOption(1, control, bank); }
void onKeyMarksOption(PanelControl *control, void *bank) { applyOption(2, control, bank); }
void onPoseKeyOption(PanelControl *control, void *bank) { applyOption(3, control, bank); }
void onPoseToolsOption(PanelControl *control, void *bank) { applyOption(4, control, bank); }

void onRowsOption(PanelControl *control, void *data) {
  auto *bank = static_cast<SliderBank *>(data);
  const uint32_t before = bank->flags & BANK_ROWS_MASK;
  applyOption(5, control, bank);
  if ((bank->flags & BANK_ROWS_MASK) == before) return;
  if (!rowsScroll(*bank)) bank->flags &= ~BANK_FIRST_ROW_MASK;
  keepScrollInRange(bank);
}

}  // namespace sliders
