// The animator options at the foot of the configuration panel: one
// pop-down per option, each showing and setting one bit of the bank's
// flags, or a field of them whose value is the item chosen.
#pragma once

#include <cstdint>

#include "bank/bank.h"
#include "host/api.h"

namespace sliders {

// Marks an option whose item n stands for the value n of its field.
constexpr int ITEM_IS_FIELD = -1;

struct BankOption {
  const char *label;
  const char **items;  // the item texts (two for a bit), then none
  uint32_t bits;       // the bit, or the field's mask
  int itemWithBit;  // the item that stands for the bit set (the other clears it), or ITEM_IS_FIELD
  ControlEventFunc event;
};

constexpr int OPTION_COUNT = 6;

// "Auto Key", "Range", "Key Marks", "Pose Key", "Pose Tools", "Rows", in
// the order the panel shows them.
extern const BankOption BankOptions[OPTION_COUNT];

// The item the option's pop-down shows for the bank's flags.
int optionItem(const BankOption &option, const SliderBank *bank);

void onAutoKeyOption(PanelControl *control, void *bank);
void onRangeOption(PanelControl *control, void *bank);
void onKeyMarksOption(PanelControl *control, void *bank);
void onPoseKeyOption(PanelControl *control, void *bank);
void onPoseToolsOption(PanelControl *control, void *bank);
// Sets "Rows" and keeps the first row shown within what the new setting allows.
void onRowsOption(PanelControl *control, void *bank);

}  // namespace sliders
