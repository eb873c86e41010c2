// The configuration panel of one bank: built from the bank's data, opened
// modally, and the slider values brought up to date when it closes.
#pragma once

#include "bank/bank.h"

namespace sliders {

// The interface's panel function: builds, runs and destroys the panel for
// the bank. None on success and when the panel itself cannot be made;
// "Yow!" when a control cannot be made or the panel cannot be opened.
const char *runBankPanel(void *bank);

// The "Selected Channels" list's row count: the bank's count, 0 for none.
int selectedListCount(void *bank);

}  // namespace sliders
