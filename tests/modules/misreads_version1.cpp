// Breaks one rule: a version-1 stored block is read as if each slider
// stored an item after its path names, as version 2 does, so every slider
// reads one value too many.
#include "wrapper.h"

namespace wrapper {

namespace {
const char *(*realLoad)(void *, const LoadState *) = nullptr;
const LoadState *realState = nullptr;
bool versionRead = false;

// The first number read is the version: 1 is passed on as 2.
int readVersionAsTwo(void *data, int32_t *values, int count) {
  const int read = realState->readI4(data, values, count);
  if (!versionRead && count > 0) {
    versionRead = true;
    if (values[0] == 1) values[0] = 2;
  }
  return read;
}

const char *misreadingLoad(void *instance, const LoadState *state) {
  LoadState misread = *state;
  misread.readI4 = readVersionAsTwo;
  realState = state;
  versionRead = false;
  return realLoad(instance, &misread);
}
}  // namespace

int activateHandler(int version, GlobalFunc global, void *local, void *data) {
  const int status = realServer(0)(version, global, local, data);
  if (status == AFUNC_OK) {
    auto *handler = static_cast<MasterHandler *>(local);
    realLoad = handler->inst->load;
    handler->inst->load = misreadingLoad;
  }
  return status;
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::activateHandler, wrapper::passInterface, wrapper::passGizmo);
