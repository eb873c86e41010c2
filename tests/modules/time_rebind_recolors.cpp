// Breaks one rule: a time event in which a slider binds again gives every
// slider of the bank the first slider's colour, as a loop that refreshed
// the rows with the wrong index would.
#include "bank/bank.h"
#include "wrapper.h"

namespace wrapper {

namespace {
double (*realEvent)(void *, const MasterAccess *) = nullptr;

double recoloringEvent(void *instance, const MasterAccess *access) {
  auto *bank = static_cast<sliders::SliderBank *>(instance);
  const bool time = access && access->eventCode == MASTER_EVENT_TIME && bank;
  bool unbound[sliders::MAX_SLIDERS] = {};
  for (int i = 0; time && i < bank->count; ++i) unbound[i] = !bank->entries[i].channel;
  const double result = realEvent(instance, access);
  bool boundAgain = false;
  for (int i = 0; time && i < bank->count; ++i)
    boundAgain = boundAgain || (unbound[i] && bank->entries[i].channel);
  for (int i = 1; boundAgain && i < bank->count; ++i)
    for (int c = 0; c < 3; ++c) bank->entries[i].color[c] = bank->entries[0].color[c];
  return result;
}
}  // namespace

int activateHandler(int version, GlobalFunc global, void *local, void *data) {
  return replaceHandlerEntry(version, global, local, data, &MasterHandler::event, realEvent,
                             recoloringEvent);
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::activateHandler, wrapper::passInterface, wrapper::passGizmo);
