// Breaks one rule: a knob drag measures the pointer's travel over the
// panel's whole width instead of the slider's track, so the knob lags
// behind the pointer; the track is as it was afterwards.
#include "toolhandles.h"
#include "wrapper.h"

namespace wrapper {

namespace {
int (*realAdjust)(void *, const ToolEvent *, int) = nullptr;

int widthAdjust(void *instance, const ToolEvent *event, int handle) {
  auto *bank = static_cast<sliders::SliderBank *>(instance);
  if (!isKnobHandle(bank, handle)) return realAdjust(instance, event, handle);
  const double track = bank->trackLength;
  bank->trackLength = bank->width;
  const int result = realAdjust(instance, event, handle);
  bank->trackLength = track;
  return result;
}
}  // namespace

int activateGizmo(int version, GlobalFunc global, void *local, void *data) {
  return replaceOverlayEntry(version, global, local, data, &OverlayFuncs::adjust, realAdjust,
                             widthAdjust);
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::passHandler, wrapper::passInterface, wrapper::activateGizmo);
