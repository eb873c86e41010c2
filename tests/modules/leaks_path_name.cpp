// Breaks one rule: destroying an instance leaves its first slider's first
// path name allocated.
#include "bank/bank.h"
#include "wrapper.h"

namespace wrapper {

namespace {
void (*realDestroy)(void *) = nullptr;

// Closes the gap over path[0] before the real destroy sees the bank, so that pointer is lost. With
// pathCount 2, path[1] moves to slot 0, path[2] to slot 1, and the count becomes 1; the loop
// therefore reads one slot beyond the last counted name.
void leakingDestroy(void *instance) {
  if (auto *bank = static_cast<sliders::SliderBank *>(instance); bank && bank->count > 0) {
    sliders::SliderEntry &first = bank->entries[0];
    if (first.pathCount > 0) {
      for (int i = 0; i < first.pathCount; ++i) first.path[i] = first.path[i + 1];
      --first.pathCount;
    }
  }
  realDestroy(instance);
}
}  // namespace

int activateHandler(int version, GlobalFunc global, void *local, void *data) {
  const int status = realServer(0)(version, global, local, data);
  if (status == AFUNC_OK) {
    // Hooked only on success, once the real activation has filled in the destroy entry.
    auto *handler = static_cast<MasterHandler *>(local);
    realDestroy = handler->inst->destroy;
    handler->inst->destroy = leakingDestroy;
  }
  return status;
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::activateHandler, wrapper::passInterface, wrapper::passGizmo);
