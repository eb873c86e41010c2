/*
 * Holds the shared service record and fetches two services through its stored lookup function at
 * each call, without caching them.
 */
#include "host/services.h"

namespace sliders {

HostServices host;

const SceneInfo *lookupSceneInfo() {
  if (!host.global) return nullptr;
  return static_cast<const SceneInfo *>(host.global(SERVICE_SCENE, GLOBAL_USE_TRANSIENT));
}

const CommandFuncs *lookupCommands() {
  if (!host.global) return nullptr;
  return static_cast<const CommandFuncs *>(host.global(SERVICE_COMMANDS, GLOBAL_USE_TRANSIENT));
}

}  // namespace sliders
