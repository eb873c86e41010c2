// Breaks one rule: the saved block always holds a white title colour,
// whatever the user set, as a save that wrote the default would. Saving
// what such a block loads as gives the same block again.
#include "bank/bank.h"
#include "wrapper.h"

namespace wrapper {

namespace {
const char *(*realSave)(void *, const SaveState *) = nullptr;

const char *whiteTitleSave(void *instance, const SaveState *state) {
  auto *bank = static_cast<sliders::SliderBank *>(instance);
  float kept[3] = {bank->titleColor[0], bank->titleColor[1], bank->titleColor[2]};
  for (float &component : bank->titleColor) component = 1;
  const char *result = realSave(instance, state);
  for (int i = 0; i < 3; ++i) bank->titleColor[i] = kept[i];
  return result;
}
}  // namespace

int activateHandler(int version, GlobalFunc global, void *local, void *data) {
  const int status = realServer(0)(version, global, local, data);
  if (status == AFUNC_OK) {
    auto *handler = static_cast<MasterHandler *>(local);
    realSave = handler->inst->save;
    handler->inst->save = whiteTitleSave;
  }
  return status;
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::activateHandler, wrapper::passInterface, wrapper::passGizmo);
