// Breaks one rule: a channel picked while the bank holds its 64 sliders is
// refused, but its channel is still written where a 65th slot would begin,
// over the field that follows the slots (the bank's time).
#include <cstring>

#include "bank/bank.h"
#include "controlwrap.h"

namespace wrapper::control {

const char *const LABEL = "All Channels";

void replacement(PanelControl *control, void *data) {
  auto *bank = static_cast<sliders::SliderBank *>(data);
  const bool full = bank->count == sliders::MAX_SLIDERS;
  realEvent(control, data);
  LWValue value{};
  value.intv.type = VALUE_INT;
  control->get(control, CTL_VALUE, &value);
  const intptr_t channel = value.intv.value;
  if (full && channel) std::memcpy(&bank->evalTime, &channel, sizeof channel);
}

}  // namespace wrapper::control

WRAPPER_DESCRIPTOR(wrapper::control::activateHandler, wrapper::control::activateInterface,
                   wrapper::passGizmo);
