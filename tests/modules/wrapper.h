// A module that is the real one with one rule broken, for the validator's
// own tests. Its startup opens the real module file (ZORVO_REAL_MODULE),
// takes the real descriptor's servers, and offers them again through
// activations of its own that call the real ones and then misbehave in the
// one way the including file defines.
#pragma once

#include <dlfcn.h>

#include "host/api.h"

namespace wrapper {

inline const ModuleDescriptor *real = nullptr;

// The real server of a class; its activation.
inline ActivateFunc realServer(int index) { return real ? real->servers[index].activate : nullptr; }

// The real activations, unchanged, for the servers a module leaves alone.
inline int passHandler(int version, GlobalFunc global, void *local, void *data) {
  return realServer(0)(version, global, local, data);
}
inline int passInterface(int version, GlobalFunc global, void *local, void *data) {
  return realServer(1)(version, global, local, data);
}
inline int passGizmo(int version, GlobalFunc global, void *local, void *data) {
  return realServer(2)(version, global, local, data);
}

inline void *startup() {
  void *handle = dlopen(ZORVO_REAL_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  real = static_cast<const ModuleDescriptor *>(dlsym(handle, MODULE_DESCRIPTOR_SYMBOL));
  return real ? real->startup() : nullptr;
}

inline void shutdown(void *value) {
  if (real) real->shutdown(value);
}

// Activations that run the real one and, once it has filled its table,
// keep one entry of it in real and put mine in its place.
template <typename Entry>
int replaceOverlayEntry(int version, GlobalFunc global, void *local, void *data,
                        Entry OverlayFuncs::*entry, Entry &realEntry, Entry mine) {
  const int status = realServer(2)(version, global, local, data);
  if (status == AFUNC_OK) {
    OverlayFuncs *funcs = static_cast<OverlayHandler *>(local)->funcs;
    realEntry = funcs->*entry;
    funcs->*entry = mine;
  }
  return status;
}

// The host's channel and envelope tables, for the modules that write keys
// of their own: taken by replaceAdjustKeying.
inline const ChannelInfo *hostChannels = nullptr;
inline const EnvelopeFuncs *hostEnvelopes = nullptr;

// replaceOverlayEntry for the overlay's adjust, taking hostChannels and hostEnvelopes too.
inline int replaceAdjustKeying(int version, GlobalFunc global, void *local, void *data,
                               int (*&realAdjust)(void *, const ToolEvent *, int),
                               int (*mine)(void *, const ToolEvent *, int)) {
  const int status =
      replaceOverlayEntry(version, global, local, data, &OverlayFuncs::adjust, realAdjust, mine);
  if (status == AFUNC_OK) {
    hostChannels = static_cast<const ChannelInfo *>(global(SERVICE_CHANNELS, GLOBAL_USE_TRANSIENT));
    hostEnvelopes =
        static_cast<const EnvelopeFuncs *>(global(SERVICE_ENVELOPES, GLOBAL_USE_TRANSIENT));
  }
  return status;
}

template <typename Entry>
int replaceHandlerEntry(int version, GlobalFunc global, void *local, void *data,
                        Entry MasterHandler::*entry, Entry &realEntry, Entry mine) {
  const int status = realServer(0)(version, global, local, data);
  if (status == AFUNC_OK) {
    auto *handler = static_cast<MasterHandler *>(local);
    realEntry = handler->*entry;
    handler->*entry = mine;
  }
  return status;
}

// The handler's activation with one entry of its instance table replaced.
template <typename Entry>
int replaceInstanceEntry(int version, GlobalFunc global, void *local, void *data,
                         Entry InstanceFuncs::*entry, Entry &realEntry, Entry mine) {
  const int status = realServer(0)(version, global, local, data);
  if (status == AFUNC_OK) {
    InstanceFuncs *funcs = static_cast<MasterHandler *>(local)->inst;
    realEntry = funcs->*entry;
    funcs->*entry = mine;
  }
  return status;
}

}  // namespace wrapper

extern "C" __attribute__((visibility("default"))) ModuleDescriptor _mod_descrip;

// The server table and the exported descriptor, with the three activations.
#define WRAPPER_DESCRIPTOR(handler, interface, gizmo)                                    \
  static const ServerRecord wrappedServers[4] = {                                        \
      {SERVER_CLASS_HANDLER, "zorvo_Sliders", handler, nullptr},                         \
      {SERVER_CLASS_INTERFACE, "zorvo_Sliders", interface, nullptr},                     \
      {SERVER_CLASS_GIZMO, "zorvo_Sliders", gizmo, nullptr},                             \
      {nullptr, nullptr, nullptr, nullptr},                                              \
  };                                                                                     \
  ModuleDescriptor _mod_descrip = {MODULE_SYNC,      MODULE_VERSION,    MODULE_MACHINE,  \
                                   wrapper::startup, wrapper::shutdown, wrappedServers}
