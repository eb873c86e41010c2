/* Linked with the real module's code: exports one symbol beside
 * _mod_descrip, which the validator's loading check refuses. */
#include "host/api.h"

MODULE_EXPORT int zorvo_extra_export(void);

MODULE_EXPORT int zorvo_extra_export(void) { return 1; }
