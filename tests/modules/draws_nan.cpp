// Breaks one rule: after the real overlay has drawn, it draws one more line
// whose end is not a number.
#include <limits>

#include "wrapper.h"

namespace wrapper {

namespace {
void (*realDraw)(void *, DrawAccess *) = nullptr;

void drawWithNan(void *instance, DrawAccess *access) {
  realDraw(instance, access);
  const double from[3] = {0, 0, 0};
  const double to[3] = {std::numeric_limits<double>::quiet_NaN(), 10, 0};
  access->line(access->dispData, from, to, CSYS_VIEWPORT);
}
}  // namespace

int activateGizmo(int version, GlobalFunc global, void *local, void *data) {
  const int status = realServer(2)(version, global, local, data);
  auto *funcs = static_cast<OverlayHandler *>(local)->funcs;
  realDraw = funcs->draw;
  funcs->draw = drawWithNan;
  return status;
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::passHandler, wrapper::passInterface, wrapper::activateGizmo);
