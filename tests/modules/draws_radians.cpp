// Breaks one rule: an angle's value text shows the value in radians,
// though with the degree sign, as a draw that forgot the conversion would.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bank/bank.h"
#include "wrapper.h"

namespace wrapper {

namespace {
void (*realDraw)(void *, DrawAccess *) = nullptr;
void (*realText)(void *, const double[3], const char *, int, int) = nullptr;

constexpr char DEGREE_SIGN = '\xb0';

void radiansText(void *disp, const double anchor[3], const char *text, int justify, int csys) {
  char radians[64];
  const std::size_t length = std::strlen(text);
  if (justify == JUSTIFY_RIGHT && length > 0 && text[length - 1] == DEGREE_SIGN) {
    std::snprintf(radians, sizeof radians, "%.2f%c",
                  std::strtod(text, nullptr) * sliders::RADIANS_PER_DEGREE, DEGREE_SIGN);
    text = radians;
  }
  realText(disp, anchor, text, justify, csys);
}

void drawRadians(void *instance, DrawAccess *access) {
  DrawAccess mine = *access;
  realText = access->text;
  mine.text = radiansText;
  realDraw(instance, &mine);
}
}  // namespace

int activateGizmo(int version, GlobalFunc global, void *local, void *data) {
  return replaceOverlayEntry(version, global, local, data, &OverlayFuncs::draw, realDraw,
                             drawRadians);
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::passHandler, wrapper::passInterface, wrapper::activateGizmo);
