// Breaks one rule: each knob is drawn mirrored along its track (a value at
// the range's minimum shows at the track's end), as a draw that measured
// from the wrong end would.
#include "drawwrap.h"

namespace wrapper {

namespace {
void drawMirrored(void *instance, DrawAccess *access) {
  drawChanged(instance, access, &sliders::SliderEntry::value,
              [](const sliders::SliderBank &, const sliders::SliderEntry &entry) {
                return entry.rangeMin + entry.rangeMax - entry.value;
              });
}
}  // namespace

int activateGizmo(int version, GlobalFunc global, void *local, void *data) {
  return replaceOverlayEntry(version, global, local, data, &OverlayFuncs::draw, realDraw,
                             drawMirrored);
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::passHandler, wrapper::passInterface, wrapper::activateGizmo);
