/* Compiles the host interface as plain C. */
#include "host/api.h"

int apiCheckSize(void) { return (int)sizeof(ModuleDescriptor) + (int)sizeof(LWValue); }
