// Breaks one rule: with key marks on, every slider's mark shows the key
// state of the first slider's channel, not its own, as a loop that read the
// wrong slider would.
#include "drawwrap.h"

namespace wrapper {

namespace {
// Only the marks read the channel itself; the rest of the draw asks only
// whether a slider has one, which stays as it was.
void drawMarksOfFirst(void *instance, DrawAccess *access) {
  const ChannelId first = static_cast<sliders::SliderBank *>(instance)->entries[0].channel;
  drawChanged(instance, access, &sliders::SliderEntry::channel,
              [first](const sliders::SliderBank &, const sliders::SliderEntry &entry) {
                return entry.channel && first ? first : entry.channel;
              });
}
}  // namespace

int activateGizmo(int version, GlobalFunc global, void *local, void *data) {
  return replaceOverlayEntry(version, global, local, data, &OverlayFuncs::draw, realDraw,
                             drawMarksOfFirst);
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::passHandler, wrapper::passInterface, wrapper::activateGizmo);
