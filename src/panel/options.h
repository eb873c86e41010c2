// The animator options at the foot of the configuration panel: one
// pop-down per option, each showing and setting bits of the bank's flags,
// or a field of them whose value is the item chosen.
#pragma once

#include <cstdint>

#include "bank/bank.h"
#include "host/api.h"

namespace sliders {

constexpr int MAX_OPTION_ITEMS = 3;

// Item n of an option stands for the flags itemBits[n] within mask; the
// item shown is the first whose bits are all set, else the one with none.
// Item n of a field option (isField) stands instead for the value n of the
// field under mask, with as many items as its texts.
struct BankOption {
  const char *label;
  const char **items;  // the item texts, then none
  uint32_t mask;
  uint32_t itemBits[MAX_OPTION_ITEMS];
  bool isField;
  ControlEventFunc event;
};

constexpr int OPTION_COUNT = 9;

// "Auto Key", "Range", "Key Marks", "Pose Key", "Pose Tools", "Rows",
// "Multi-Select", "Symmetry", "Key", in the order the panel numbers them.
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
void onMultiSelectOption(PanelControl *control, void *bank);
void onSymmetryOption(PanelControl *control, void *bank);
void onKeyOption(PanelControl *control, void *bank);

}  // namespace sliders
