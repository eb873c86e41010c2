// Breaks one rule: a number typed into "Value" is read as a whole number
// (its fraction dropped), as a field read as an integer would give it, and
// then converted from the slider's unit and keyed.
#include <cmath>

#include "controlwrap.h"

namespace wrapper::control {

const char *const LABEL = "Value";

void replacement(PanelControl *control, void *data) {
  LWValue value{};
  value.type = VALUE_FLOAT;
  control->get(control, CTL_VALUE, &value);
  value.flt.value = std::trunc(value.flt.value);
  control->set(control, CTL_VALUE, &value);
  realEvent(control, data);
}

}  // namespace wrapper::control

WRAPPER_DESCRIPTOR(wrapper::control::activateHandler, wrapper::control::activateInterface,
                   wrapper::passGizmo);
