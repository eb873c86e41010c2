// The handle index of the tool row's buttons and knob as the real module
// numbers them, for the fixture modules that misbehave on one of them.
#pragma once

#include "bank/bank.h"

namespace wrapper {

enum class Tool { Copy = 0, Paste = 1, Tween = 2 };

// Whether handle is that tool's on a bank that shows the tool row.
inline bool isToolHandle(const sliders::SliderBank *bank, int handle, Tool tool) {
  if (!(bank->flags & sliders::BANK_POSE_TOOLS) || bank->collapsed != 0) return false;
  const int first = 3 * bank->count + ((bank->flags & sliders::BANK_POSE_KEY) ? 5 : 4);
  return handle == first + static_cast<int>(tool);
}

}  // namespace wrapper
