// The handle indices of the knobs, the pose key and the tool row's buttons
// and knob as the real module numbers them, for the fixture modules that
// misbehave on one of them.
#pragma once

#include "bank/bank.h"
#include "host/api.h"
#include "overlay/handles.h"

namespace wrapper {

enum class Tool { Copy = 0, Paste = 1, Tween = 2 };

// Whether handle is that tool's on a bank that shows the tool row.
inline bool isToolHandle(const sliders::SliderBank *bank, int handle, Tool tool) {
  if (bank->collapsed != 0) return false;
  return handle ==
         sliders::handleIndex(*bank, {sliders::HANDLE_BLOCK_TOOLS, -1, static_cast<int>(tool)});
}

// Whether handle is a slider's knob.
inline bool isKnobHandle(const sliders::SliderBank *bank, int handle) {
  sliders::HandleInfo info{};
  return sliders::describeHandle(*bank, handle, &info) &&
         info.block == sliders::HANDLE_BLOCK_SLIDERS && info.part == sliders::HANDLE_KNOB;
}

// Whether handle is the pose-key button of a bank that shows it.
inline bool isPoseKeyHandle(const sliders::SliderBank *bank, int handle) {
  return handle == sliders::handleIndex(
                       *bank, {sliders::HANDLE_BLOCK_POSE_KEY, -1, sliders::HANDLE_POSE_KEY});
}

// The real adjust, for the modules that replace it.
inline int (*realToolAdjust)(void *, const ToolEvent *, int) = nullptr;

// An adjust that runs the real one on the tool's handle as if the bank
// were unclamped, leaving its flags as they were afterwards.
template <Tool tool>
int unclampedToolAdjust(void *instance, const ToolEvent *event, int handle) {
  auto *bank = static_cast<sliders::SliderBank *>(instance);
  if (!isToolHandle(bank, handle, tool)) return realToolAdjust(instance, event, handle);
  const uint32_t flags = bank->flags;
  bank->flags |= sliders::BANK_UNCLAMPED;
  const int result = realToolAdjust(instance, event, handle);
  bank->flags = flags;
  return result;
}

}  // namespace wrapper
