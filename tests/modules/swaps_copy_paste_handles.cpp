// Breaks one rule: the copy handle is reported where the paste button is
// drawn, and the other way round, so a press on the drawn paste button
// copies.
#include "toolhandles.h"
#include "wrapper.h"

namespace wrapper {

namespace {
int (*realHandle)(void *, const ToolEvent *, int, double[3]) = nullptr;

int swappedHandle(void *instance, const ToolEvent *event, int i, double pos[3]) {
  const auto *bank = static_cast<const sliders::SliderBank *>(instance);
  int asked = i;
  if (isToolHandle(bank, i, Tool::Copy)) asked = i + 1;
  if (isToolHandle(bank, i, Tool::Paste)) asked = i - 1;
  const int number = realHandle(instance, event, asked, pos);
  return number < 0 ? number : i + 1;
}
}  // namespace

int activateGizmo(int version, GlobalFunc global, void *local, void *data) {
  return replaceOverlayEntry(version, global, local, data, &OverlayFuncs::handle, realHandle,
                             swappedHandle);
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::passHandler, wrapper::passInterface, wrapper::activateGizmo);
