// Breaks one rule: a paste keys the remembered values as they are, not
// held to each slider's range, although the bank is not unclamped; the
// bank's flags are as they were afterwards.
#include "toolhandles.h"
#include "wrapper.h"

namespace wrapper {

namespace {
int (*realAdjust)(void *, const ToolEvent *, int) = nullptr;

int unclampedAdjust(void *instance, const ToolEvent *event, int handle) {
  auto *bank = static_cast<sliders::SliderBank *>(instance);
  if (!isToolHandle(bank, handle, Tool::Paste)) return realAdjust(instance, event, handle);
  const uint32_t flags = bank->flags;
  bank->flags |= sliders::BANK_UNCLAMPED;
  const int result = realAdjust(instance, event, handle);
  bank->flags = flags;
  return result;
}
}  // namespace

int activateGizmo(int version, GlobalFunc global, void *local, void *data) {
  return replaceOverlayEntry(version, global, local, data, &OverlayFuncs::adjust, realAdjust,
                             unclampedAdjust);
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::passHandler, wrapper::passInterface, wrapper::activateGizmo);
