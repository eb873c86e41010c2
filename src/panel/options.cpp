#include "panel/options.h"

#include "panel/values.h"

namespace sliders {

namespace {

const char *AUTO_KEY_ITEMS[] = {"On", "Off", "Preview", nullptr};
const char *OFF_ON[] = {"Off", "On", nullptr};
const char *CLAMPED_UNCLAMPED[] = {"Clamped", "Unclamped", nullptr};
const char *ALL_CHANGED[] = {"All", "Changed", nullptr};

int itemCount(const BankOption &option) {
  int n = 0;
  while (n < MAX_OPTION_ITEMS && option.items[n]) ++n;
  return n;
}

// Sets the option's bits to those of the item chosen; a value that names
// no item changes nothing.
void applyOption(int index, PanelControl *control, void *data) {
  const BankOption &option = BankOptions[index];
  auto *bank = static_cast<SliderBank *>(data);
  intptr_t item = getInt(control, CTL_VALUE);
  if (item < 0 || item >= itemCount(option)) return;
  bank->flags = (bank->flags & ~option.mask) | option.itemBits[item];
}

}  // namespace

// Auto Key "On" wins over "Preview" should a stored block have both bits.
const BankOption BankOptions[OPTION_COUNT] = {
    {"Auto Key", AUTO_KEY_ITEMS, BANK_AUTOKEY | BANK_PREVIEW, {BANK_AUTOKEY, 0, BANK_PREVIEW},
     onAutoKeyOption},
    {"Range", CLAMPED_UNCLAMPED, BANK_UNCLAMPED, {0, BANK_UNCLAMPED, 0}, onRangeOption},
    {"Key Marks", OFF_ON, BANK_KEY_MARKS, {0, BANK_KEY_MARKS, 0}, onKeyMarksOption},
    {"Pose Key", OFF_ON, BANK_POSE_KEY, {0, BANK_POSE_KEY, 0}, onPoseKeyOption},
    {"Pose Tools", OFF_ON, BANK_POSE_TOOLS, {0, BANK_POSE_TOOLS, 0}, onPoseToolsOption},
    {"Multi-Select", OFF_ON, BANK_MULTI_SELECT, {0, BANK_MULTI_SELECT, 0}, onMultiSelectOption},
    {"Symmetry", OFF_ON, BANK_SYMMETRY, {0, BANK_SYMMETRY, 0}, onSymmetryOption},
    {"Key", ALL_CHANGED, BANK_KEY_CHANGED, {0, BANK_KEY_CHANGED, 0}, onKeyOption},
};

int optionItem(const BankOption &option, const SliderBank *bank) {
  const int items = itemCount(option);
  int none = 0;
  for (int n = 0; n < items; ++n) {
    const uint32_t bits = option.itemBits[n];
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
void onMultiSelectOption(PanelControl *control, void *bank) { applyOption(5, control, bank); }
void onSymmetryOption(PanelControl *control, void *bank) { applyOption(6, control, bank); }
void onKeyOption(PanelControl *control, void *bank) { applyOption(7, control, bank); }

}  // namespace sliders
