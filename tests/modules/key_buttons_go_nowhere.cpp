// Breaks one rule: the key buttons take the press and do nothing, as an
// adjust that forgot to go to the key would.
#include "bank/bank.h"
#include "overlay/handles.h"
#include "wrapper.h"

namespace wrapper {

namespace {
int (*realAdjust)(void *, const ToolEvent *, int) = nullptr;

int stillAdjust(void *instance, const ToolEvent *event, int i) {
  const auto *bank = static_cast<const sliders::SliderBank *>(instance);
  sliders::HandleInfo info{};
  if (sliders::describeHandle(*bank, i, &info) && info.block == sliders::HANDLE_BLOCK_SLIDERS &&
      info.part != sliders::HANDLE_KNOB)
    return i;
  return realAdjust(instance, event, i);
}
}  // namespace

int activateGizmo(int version, GlobalFunc global, void *local, void *data) {
  return replaceOverlayEntry(version, global, local, data, &OverlayFuncs::adjust, realAdjust,
                             stillAdjust);
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::passHandler, wrapper::passInterface, wrapper::activateGizmo);
