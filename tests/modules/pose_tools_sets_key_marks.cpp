// Breaks one rule: the "Pose Tools" option sets its own bit and, as a copy
// of the "Key Marks" handler left behind would, turns key marks on with
// the tool row shown and off with it hidden.
#include "bank/bank.h"
#include "controlwrap.h"

namespace wrapper::control {

const char *const LABEL = "Pose Tools";

void replacement(PanelControl *control, void *data) {
  realEvent(control, data);
  auto *bank = static_cast<sliders::SliderBank *>(data);
  if (bank->flags & sliders::BANK_POSE_TOOLS)
    bank->flags |= sliders::BANK_KEY_MARKS;
  else
    bank->flags &= ~sliders::BANK_KEY_MARKS;
}

}  // namespace wrapper::control

WRAPPER_DESCRIPTOR(wrapper::control::activateHandler, wrapper::control::activateInterface,
                   wrapper::passGizmo);
