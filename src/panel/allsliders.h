// Panel actions that set up every slider of the bank at once.
#pragma once

#include "host/api.h"

namespace sliders {

// "Apply Range to All": gives every slider shown in the same display unit
// as the selected one (degrees, percent or none) the selected one's range.
void onApplyRangeToAll(PanelControl *control, void *bank);

// "Short Labels": every slider without a label of the user's gets its
// channel's own name (the last name of its path while unbound) as its
// label, marked as the user's so that it stays. Labels the user typed are
// left alone.
void onShortLabels(PanelControl *control, void *bank);

}  // namespace sliders
