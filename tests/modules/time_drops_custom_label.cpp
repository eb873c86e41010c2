// Breaks one rule: a time event forgets that the user typed a slider's
// label (its custom-label flag), so the next rename replaces the label and
// the saved scene no longer holds what was set.
#include "bank/bank.h"
#include "wrapper.h"

namespace wrapper {

namespace {
double (*realEvent)(void *, const MasterAccess *) = nullptr;

double forgettingEvent(void *instance, const MasterAccess *access) {
  const double result = realEvent(instance, access);
  auto *bank = static_cast<sliders::SliderBank *>(instance);
  if (access && access->eventCode == MASTER_EVENT_TIME && bank)
    for (int i = 0; i < bank->count && i < sliders::MAX_SLIDERS; ++i)
      bank->entries[i].flags &= ~sliders::ENTRY_CUSTOM_LABEL;
  return result;
}
}  // namespace

int activateHandler(int version, GlobalFunc global, void *local, void *data) {
  return replaceHandlerEntry(version, global, local, data, &MasterHandler::event, realEvent,
                             forgettingEvent);
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::activateHandler, wrapper::passInterface, wrapper::passGizmo);
