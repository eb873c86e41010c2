// Breaks one rule: a load binds each slider left unbound to the channel
// (and item) of the bank's first bound slider, so two sliders hold it.
#include "bank/bank.h"
#include "wrapper.h"

namespace wrapper {

namespace {
const char *(*realLoad)(void *, const LoadState *) = nullptr;

const char *sharingLoad(void *instance, const LoadState *state) {
  const char *result = realLoad(instance, state);
  auto *bank = static_cast<sliders::SliderBank *>(instance);
  const sliders::SliderEntry *holder = nullptr;
  for (int i = 0; i < bank->count && !holder; ++i)
    if (bank->entries[i].channel) holder = &bank->entries[i];
  for (int i = 0; holder && i < bank->count; ++i) {
    sliders::SliderEntry &entry = bank->entries[i];
    if (entry.channel) continue;
    entry.channel = holder->channel;
    entry.item = holder->item;
  }
  return result;
}
}  // namespace

int activateHandler(int version, GlobalFunc global, void *local, void *data) {
  return replaceInstanceEntry(version, global, local, data, &InstanceFuncs::load, realLoad,
                              sharingLoad);
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::activateHandler, wrapper::passInterface, wrapper::passGizmo);
