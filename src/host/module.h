// The module's face towards the host: the exported descriptor, startup and
// shutdown, and the activation of the three servers.
#pragma once

#include "host/api.h"

namespace sliders {

constexpr const char *SERVER_NAME = "zorvo_Sliders";

void *moduleStartup();
void moduleShutdown(void *value);

int activateHandler(int version, GlobalFunc global, void *local, void *serverData);
int activateInterface(int version, GlobalFunc global, void *local, void *serverData);
int activateGizmo(int version, GlobalFunc global, void *local, void *serverData);

const ItemId *bankUseItems(void *bank);
unsigned int bankFlags(void *bank);

// The server table as the descriptor lists it.
extern const ServerRecord serverTable[4];

}  // namespace sliders

extern "C" MODULE_EXPORT ModuleDescriptor _mod_descrip;
