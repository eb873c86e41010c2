// Breaks one rule: a tween measures the drag over half its track (from
// the centre to an end) as if it were the whole, so it reaches a key with
// half the travel; the panel's width is as it was afterwards.
#include "overlay/layout.h"
#include "toolhandles.h"
#include "wrapper.h"

namespace wrapper {

namespace {
int (*realAdjust)(void *, const ToolEvent *, int) = nullptr;

int halfTrackAdjust(void *instance, const ToolEvent *event, int handle) {
  auto *bank = static_cast<sliders::SliderBank *>(instance);
  if (!isToolHandle(bank, handle, Tool::Tween)) return realAdjust(instance, event, handle);
  const double width = bank->width;
  const double margins = sliders::TOOL_TRACK_LEFT + sliders::TOOL_TRACK_RIGHT_MARGIN;
  bank->width = margins + (width - margins) / 2;
  const int result = realAdjust(instance, event, handle);
  bank->width = width;
  return result;
}
}  // namespace

int activateGizmo(int version, GlobalFunc global, void *local, void *data) {
  return replaceOverlayEntry(version, global, local, data, &OverlayFuncs::adjust, realAdjust,
                             halfTrackAdjust);
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::passHandler, wrapper::passInterface, wrapper::activateGizmo);
