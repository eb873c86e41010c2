// Breaks one rule: the saved block never holds the "Pose Tools" bit, as a
// save that wrote the flags of an older version would. Saving what such a
// block loads as gives the same block again.
#include "bank/bank.h"
#include "wrapper.h"

namespace wrapper {

namespace {
const char *(*realSave)(void *, const SaveState *) = nullptr;

const char *toollessSave(void *instance, const SaveState *state) {
  auto *bank = static_cast<sliders::SliderBank *>(instance);
  const uint32_t flags = bank->flags;
  bank->flags &= ~sliders::BANK_POSE_TOOLS;
  const char *result = realSave(instance, state);
  bank->flags = flags;
  return result;
}
}  // namespace

int activateHandler(int version, GlobalFunc global, void *local, void *data) {
  return replaceInstanceEntry(version, global, local, data, &InstanceFuncs::save, realSave,
                              toollessSave);
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::activateHandler, wrapper::passInterface, wrapper::passGizmo);
