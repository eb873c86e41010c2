// The animator options at the foot of the configuration panel: one
// pop-down per option, each showing and setting one bit of the bank's flags.
#pragma once

#include <cstdint>

#include "bank/bank.h"
#include "host/api.h"

namespace sliders {

struct BankOption {
  const char *label;
  const char **items;  // two item texts, then none
  uint32_t bit;
  int itemWithBit;  // the item that stands for the bit set; the other clears it
  ControlEventFunc event;
};

constexpr int OPTION_COUNT = 5;

// "Auto Key", "Range", "Key Marks", "Pose Key", "Pose Tools", in the order the panel shows them.
extern const BankOption BankOptions[OPTION_COUNT];

// The item the option's pop-down shows for the bank's flags.
int optionItem(const BankOption &option, const SliderBank *bank);

void onAutoKeyOption(PanelControl *control, void *bank);
void onRangeOption(PanelControl *control, void *bank);
void onKeyMarksOption(PanelControl *control, void *bank);
void onPoseKeyOption(PanelControl *control, void *bank);
void onPoseToolsOption(PanelControl *control, void *bank);

}  // namespace sliders
