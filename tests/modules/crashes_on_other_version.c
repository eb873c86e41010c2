/* A module that is the real one, except that its handler activation crashes
 * when the host asks for an interface version other than the module's: of
 * the validator's checks, only the version gate asks. Built with
 * ZORVO_HANG_INSTEAD, it waits there forever instead (hangs_on_other_version).
 * Its startup opens the real module file (ZORVO_REAL_MODULE) on Linux and on
 * Windows alike. */
#include <stddef.h>
#include <stdint.h>

#include "host/api.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

static const ModuleDescriptor *real = NULL;

static const ModuleDescriptor *openReal(void) {
#ifdef _WIN32
  HMODULE library = LoadLibraryA(ZORVO_REAL_MODULE);
  return library ? (const ModuleDescriptor *)(uintptr_t)GetProcAddress(library, MODULE_DESCRIPTOR_SYMBOL) : NULL;
#else
  void *library = dlopen(ZORVO_REAL_MODULE, RTLD_NOW | RTLD_LOCAL);
  return library ? (const ModuleDescriptor *)dlsym(library, MODULE_DESCRIPTOR_SYMBOL) : NULL;
#endif
}

#ifdef ZORVO_HANG_INSTEAD
static void misbehave(int version) {
  (void)version;
  for (;;) {
#ifdef _WIN32
    Sleep(1000);
#else
    sleep(1);
#endif
  }
}
#else
/* Address 0, which the compiler cannot see is one. */
static volatile uintptr_t nowhere = 0;

static void misbehave(int version) { *(volatile int *)nowhere = version; }
#endif

static int activateHandler(int version, GlobalFunc global, void *local, void *data) {
  if (version != SERVER_API_VERSION) misbehave(version);
  return real->servers[0].activate(version, global, local, data);
}

static int activateInterface(int version, GlobalFunc global, void *local, void *data) {
  return real->servers[1].activate(version, global, local, data);
}

static int activateGizmo(int version, GlobalFunc global, void *local, void *data) {
  return real->servers[2].activate(version, global, local, data);
}

static void *startup(void) {
  real = openReal();
  return real ? real->startup() : NULL;
}

static void shutdown(void *value) {
  if (real) real->shutdown(value);
}

static const ServerRecord servers[4] = {
    {SERVER_CLASS_HANDLER, "zorvo_Sliders", activateHandler, NULL},
    {SERVER_CLASS_INTERFACE, "zorvo_Sliders", activateInterface, NULL},
    {SERVER_CLASS_GIZMO, "zorvo_Sliders", activateGizmo, NULL},
    {NULL, NULL, NULL, NULL},
};

MODULE_EXPORT ModuleDescriptor _mod_descrip = {MODULE_SYNC, MODULE_VERSION, MODULE_MACHINE,
                                               startup,     shutdown,       servers};
