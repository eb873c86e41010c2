#include "panel/options.h"

#include "panel/values.h"

namespace sliders {

namespace {

const char *ON_OFF[] = {"On", "Off", nullptr};
const char *OFF_ON[] = {"Off", "On", nullptr};
const char *CLAMPED_UNCLAMPED[] = {"Clamped", "Unclamped", nullptr};

// Sets or clears the option's bit by the item chosen; a value that names
// neither item changes nothing.
void applyOption(int index, PanelControl *control, void *data) {
  const BankOption &option = BankOptions[index];
  auto *bank = static_cast<SliderBank *>(data);
  intptr_t item = getInt(control, CTL_VALUE);
  if (item != 0 && item != 1) return;
  if (item == option.itemWithBit) {
    bank->flags |= option.bit;
  } else {
    bank->flags &= ~option.bit;
  }
}

}  // namespace

const BankOption BankOptions[OPTION_COUNT] = {
    {"Auto Key", ON_OFF, BANK_AUTOKEY, 0, onAutoKeyOption},
    {"Range", CLAMPED_UNCLAMPED, BANK_UNCLAMPED, 1, onRangeOption},
    {"Key Marks", OFF_ON, BANK_KEY_MARKS, 1, onKeyMarksOption},
    {"Pose Key", OFF_ON, BANK_POSE_KEY, 1, onPoseKeyOption},
    {"Pose Tools", OFF_ON, BANK_POSE_TOOLS, 1, onPoseToolsOption},
};

int optionItem(const BankOption &option, const SliderBank *bank) {
  return bank->flags & option.bit ? option.itemWithBit : 1 - option.itemWithBit;
}

void onAutoKeyOption(PanelControl *control, void *bank) { applyOption(0, control, bank); }
void onRangeOption(PanelControl *control, void *bank) { applyOption(1, control, bank); }
void onKeyMarksOption(PanelControl *control, void *bank) { applyOption(2, control, bank); }
void onPoseKeyOption(PanelControl *control, void *bank) { applyOption(3, control, bank); }
void onPoseToolsOption(PanelControl *control, void *bank) { applyOption(4, control, bank); }

}  // namespace sliders
