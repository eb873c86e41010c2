// Breaks one rule: a knob drag is not held to the slider's range although
// the bank is not unclamped; the bank's flags are as they were afterwards.
#include "bank/bank.h"
#include "wrapper.h"

namespace wrapper {

namespace {
int (*realAdjust)(void *, const ToolEvent *, int) = nullptr;

int unclampedAdjust(void *instance, const ToolEvent *event, int handle) {
  auto *bank = static_cast<sliders::SliderBank *>(instance);
  const uint32_t flags = bank->flags;
  bank->flags |= sliders::BANK_UNCLAMPED;
  const int result = realAdjust(instance, event, handle);
  bank->flags = flags;
  return result;
}
}  // namespace

int activateGizmo(int version, GlobalFunc global, void *local, void *data) {
  const int status = realServer(2)(version, global, local, data);
  if (status == AFUNC_OK) {
    auto *funcs = static_cast<OverlayHandler *>(local)->funcs;
    realAdjust = funcs->adjust;
    funcs->adjust = unclampedAdjust;
  }
  return status;
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::passHandler, wrapper::passInterface, wrapper::activateGizmo);
