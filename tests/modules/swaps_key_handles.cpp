// Breaks one rule: each slider's previous-key handle is reported where the
// next-key button is drawn, and the other way round, so a press on a drawn
// key button steps the other way.
#include "bank/bank.h"
#include "overlay/handles.h"
#include "wrapper.h"

namespace wrapper {

namespace {
int (*realHandle)(void *, const ToolEvent *, int, double[3]) = nullptr;

int swappedHandle(void *instance, const ToolEvent *event, int i, double pos[3]) {
  const auto *bank = static_cast<const sliders::SliderBank *>(instance);
  int asked = i;
  sliders::HandleInfo info{};
  if (sliders::describeHandle(*bank, i, &info) && info.block == sliders::HANDLE_BLOCK_SLIDERS &&
      info.part != sliders::HANDLE_KNOB) {
    info.part =
        info.part == sliders::HANDLE_PREV_KEY ? sliders::HANDLE_NEXT_KEY : sliders::HANDLE_PREV_KEY;
    asked = sliders::handleIndex(*bank, info);
  }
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
