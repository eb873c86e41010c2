// Breaks one rule: when a service is missing, the handler activation still
// fills the host's tables before it reports the missing service.
#include "wrapper.h"

namespace wrapper {

int activateHandler(int version, GlobalFunc global, void *local, void *data) {
  const int status = realServer(0)(version, global, local, data);
  if (status == AFUNC_BADGLOBAL) {
    auto *handler = static_cast<MasterHandler *>(local);
    handler->type = MASTER_TYPE_SCENE;
    handler->inst->describe = nullptr;
  }
  return status;
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::activateHandler, wrapper::passInterface, wrapper::passGizmo);
