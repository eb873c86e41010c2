/* A module whose loading never ends: a constructor, which the system's
 * loader runs as it opens the file, that waits forever. Nothing after the
 * open is ever reached, so the descriptor names no functions. */
#include <stddef.h>

#include "host/api.h"

#ifdef _WIN32
#include <windows.h>
static void waitASecond(void) { Sleep(1000); }
#else
#include <unistd.h>
static void waitASecond(void) { sleep(1); }
#endif

__attribute__((constructor)) static void neverEnds(void) {
  for (;;) waitASecond();
}

MODULE_EXPORT ModuleDescriptor _mod_descrip = {MODULE_SYNC, MODULE_VERSION, MODULE_MACHINE,
                                               NULL,        NULL,           NULL};
