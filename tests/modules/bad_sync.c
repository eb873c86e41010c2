/* A module descriptor whose synchronisation word is not the host's. */
#include "host/api.h"

static void *startup(void) { return (void *)4; }

static const ServerRecord servers[1] = {{0, 0, 0, 0}};

ModuleDescriptor _mod_descrip = {0x12345678u, MODULE_VERSION, MODULE_MACHINE, startup, 0, servers};
