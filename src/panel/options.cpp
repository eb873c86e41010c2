/*
 * Ties the panel's pop-downs to the bank's flags word in both directions through one table.
 * optionItem turns the flags into the item to show, while a control's event runs its own small
 * callback, which hands applyOption a fixed index into BankOptions to write the choice back. Those
 * index numbers and the table's order must therefore change together. The row setting does more
 * after its write: it also adjusts the stored first row.
 */
#include "panel/options.h"

#include "overlay/rows.h"
#include "panel/values.h"

namespace sliders {

namespace {

const char *AUTO_KEY_ITEMS[] = {"On", "Off", "Preview", nullptr};
const char *OFF_ON[] = {"Off", "On", nullptr};
const char *CLAMPED_UNCLAMPED[] = {"Clamped", "Unclamped", nullptr};
const char *ALL_CHANGED[] = {"All", "Changed", nullptr};
// Indexed by the "Rows" field's value.
const char *ROWS_ITEMS[] = {"All", "Fit", "8", "12", "16", "24", "32", nullptr};

// Counts texts up to the closing none. An option of plain bits also stops at MAX_OPTION_ITEMS,
// because itemBits has no entry beyond that; a field option has no such limit, so its list must
// end in none.
int itemCount(const BankOption &option) {
  int n = 0;
  while ((option.isField || n < MAX_OPTION_ITEMS) && option.items[n]) ++n;
  return n;
}

// Position of the mask's lowest set bit: 0x70 gives 4. A zero mask gives 0 instead of looping
// forever.
int fieldShift(uint32_t mask) {
  int shift = 0;
  while (mask && !(mask & 1u)) mask >>= 1, ++shift;
  return shift;
}

// Sets the option's bits to those of the item chosen, or its field to the
// item's number; a value that names no item changes nothing.
void applyOption(int index, PanelControl *control, void *data) {
  const BankOption &option = BankOptions[index];
  auto *bank = static_cast<SliderBank *>(data);
  intptr_t item = getInt(control, CTL_VALUE);
  if (item < 0 || item >= itemCount(option)) return;
  const uint32_t bits = option.isField ? static_cast<uint32_t>(item) << fieldShift(option.mask)
                                       : option.itemBits[item];
  // Clearing the whole mask first lets an item with no bits, such as Auto Key "Off", drop both
  // "On" and "Preview". Masking the new bits keeps a number too wide for its field out of the
  // neighbouring flags.
  bank->flags = (bank->flags & ~option.mask) | (bits & option.mask);
}

}  // namespace

// Auto Key "On" wins over "Preview" should a stored block have both bits.
const BankOption BankOptions[OPTION_COUNT] = {
    {"Auto Key",
     AUTO_KEY_ITEMS,
     BANK_AUTOKEY | BANK_PREVIEW,
     {BANK_AUTOKEY, 0, BANK_PREVIEW},
     false,
     onAutoKeyOption},
    {"Range", CLAMPED_UNCLAMPED, BANK_UNCLAMPED, {0, BANK_UNCLAMPED, 0}, false, onRangeOption},
    {"Key Marks", OFF_ON, BANK_KEY_MARKS, {0, BANK_KEY_MARKS, 0}, false, onKeyMarksOption},
    {"Pose Key", OFF_ON, BANK_POSE_KEY, {0, BANK_POSE_KEY, 0}, false, onPoseKeyOption},
    {"Pose Tools", OFF_ON, BANK_POSE_TOOLS, {0, BANK_POSE_TOOLS, 0}, false, onPoseToolsOption},
    {"Rows", ROWS_ITEMS, BANK_ROWS_MASK, {}, true, onRowsOption},
    {"Multi-Select",
     OFF_ON,
     BANK_MULTI_SELECT,
     {0, BANK_MULTI_SELECT, 0},
     false,
     onMultiSelectOption},
    {"Symmetry", OFF_ON, BANK_SYMMETRY, {0, BANK_SYMMETRY, 0}, false, onSymmetryOption},
    {"Key", ALL_CHANGED, BANK_KEY_CHANGED, {0, BANK_KEY_CHANGED, 0}, false, onKeyOption},
};

// A field value without an item (stored by a later version) shows as none
// of them, and stays until an item is chosen.
int optionItem(const BankOption &option, const SliderBank *bank) {
  if (option.isField)
    return static_cast<int>((bank->flags & option.mask) >> fieldShift(option.mask));
  const int items = itemCount(option);
  int none = 0;
  for (int n = 0; n < items; ++n) {
    const uint32_t bits = option.itemBits[n];
    // An item with no bits would match any flags, so it is only remembered as the fallback: Auto
    // Key lists "Off" before "Preview", and returning here would hide a set "Preview".
    if (bits == 0) {
      none = n;
    } else if ((bank->flags & bits) == bits) {
      return n;
    }
  }
  return none;
}

void onAutoKeyOption(PanelControl *control, void *bank) { applyOption(0, control, bank); }
void onRangeOption(PanelControl *control, void *bank) { applyOption(1, control, bank); }
void onKeyMarksOption(PanelControl *control, void *bank) { applyOption(2, control, bank); }
void onPoseKeyOption(PanelControl *control, void *bank) { applyOption(3, control, bank); }
void onPoseToolsOption(PanelControl *control, void *bank) { applyOption(4, control, bank); }
void onMultiSelectOption(PanelControl *control, void *bank) { applyOption(6, control, bank); }
void onSymmetryOption(PanelControl *control, void *bank) { applyOption(7, control, bank); }
void onKeyOption(PanelControl *control, void *bank) { applyOption(8, control, bank); }

void onRowsOption(PanelControl *control, void *data) {
  auto *bank = static_cast<SliderBank *>(data);
  const uint32_t before = bank->flags & BANK_ROWS_MASK;
  applyOption(5, control, bank);
  // Choosing the current item again leaves the scroll position alone.
  if ((bank->flags & BANK_ROWS_MASK) == before) return;
  // Asked after the write, so the answer is for the new setting; without scrolling the first row
  // goes back to 0.
  if (!rowsScroll(*bank)) bank->flags &= ~BANK_FIRST_ROW_MASK;
  keepScrollInRange(bank);
}

}  // namespace sliders
