// Breaks one rule: the "Range" option sets its own bit and, as a copy of
// the "Auto Key" handler left behind would, turns auto-key off with an
// unclamped range and on with a clamped one.
#include "bank/bank.h"
#include "controlwrap.h"

namespace wrapper::control {

const char *const LABEL = "Range";

void replacement(PanelControl *control, void *data) {
  realEvent(control, data);
  auto *bank = static_cast<sliders::SliderBank *>(data);
  if (bank->flags & sliders::BANK_UNCLAMPED) bank->flags &= ~sliders::BANK_AUTOKEY;
  else bank->flags |= sliders::BANK_AUTOKEY;
}

}  // namespace wrapper::control

WRAPPER_DESCRIPTOR(wrapper::control::activateHandler, wrapper::control::activateInterface,
                   wrapper::passGizmo);
