// Breaks one rule: each knob is drawn mirrored along its track (a value at
// the range's minimum shows at the track's end), as a draw that measured
// from the wrong end would.
#include "bank/bank.h"
#include "wrapper.h"

namespace wrapper {

namespace {
void (*realDraw)(void *, DrawAccess *) = nullptr;

void drawMirrored(void *instance, DrawAccess *access) {
  auto *bank = static_cast<sliders::SliderBank *>(instance);
  double values[sliders::MAX_SLIDERS];
  const int count = bank->count < sliders::MAX_SLIDERS ? bank->count : sliders::MAX_SLIDERS;
  for (int i = 0; i < count; ++i) {
    sliders::SliderEntry &entry = bank->entries[i];
    values[i] = entry.value;
    entry.value = entry.rangeMin + entry.rangeMax - entry.value;
  }
  realDraw(instance, access);
  for (int i = 0; i < count; ++i) bank->entries[i].value = values[i];
}
}  // namespace

int activateGizmo(int version, GlobalFunc global, void *local, void *data) {
  const int status = realServer(2)(version, global, local, data);
  if (status == AFUNC_OK) {
    auto *funcs = static_cast<OverlayHandler *>(local)->funcs;
    realDraw = funcs->draw;
    funcs->draw = drawMirrored;
  }
  return status;
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::passHandler, wrapper::passInterface, wrapper::activateGizmo);
