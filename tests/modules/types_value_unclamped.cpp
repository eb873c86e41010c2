// Breaks one rule: a number typed into "Value" keys the selected slider
// as it is, not held to its range, although the bank is not unclamped;
// the bank's flags are as they were afterwards.
#include "bank/bank.h"
#include "controlwrap.h"

namespace wrapper::control {

const char *const LABEL = "Value";

void replacement(PanelControl *control, void *data) {
  auto *bank = static_cast<sliders::SliderBank *>(data);
  const uint32_t flags = bank->flags;
  bank->flags |= sliders::BANK_UNCLAMPED;
  realEvent(control, data);
  bank->flags = flags;
}

}  // namespace wrapper::control

WRAPPER_DESCRIPTOR(wrapper::control::activateHandler, wrapper::control::activateInterface,
                   wrapper::passGizmo);
