// Breaks one rule: a collapsed bank still draws its sliders' tracks, knobs
// and key buttons below the title strip, as a draw that tells "collapsed"
// by two different tests would.
#include "bank/bank.h"
#include "wrapper.h"

namespace wrapper {

namespace {
void (*realDraw)(void *, DrawAccess *) = nullptr;

// Drawn with collapsed 2, which the real draw takes for collapsed when it
// sets the height and skips the texts, but not when it draws the controls.
void drawRowsWhenCollapsed(void *instance, DrawAccess *access) {
  auto *bank = static_cast<sliders::SliderBank *>(instance);
  const int32_t collapsed = bank->collapsed;
  if (collapsed == 1) bank->collapsed = 2;
  realDraw(instance, access);
  bank->collapsed = collapsed;
}
}  // namespace

int activateGizmo(int version, GlobalFunc global, void *local, void *data) {
  return replaceOverlayEntry(version, global, local, data, &OverlayFuncs::draw, realDraw,
                             drawRowsWhenCollapsed);
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::passHandler, wrapper::passInterface, wrapper::activateGizmo);
