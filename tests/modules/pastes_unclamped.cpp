// Breaks one rule: a paste keys the remembered values as they are, not
// held to each slider's range, although the bank is not unclamped; the
// bank's flags are as they were afterwards.
#include "toolhandles.h"
#include "wrapper.h"

namespace wrapper {

int activateGizmo(int version, GlobalFunc global, void *local, void *data) {
  return replaceOverlayEntry(version, global, local, data, &OverlayFuncs::adjust, realToolAdjust,
                             unclampedToolAdjust<Tool::Paste>);
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::passHandler, wrapper::passInterface, wrapper::activateGizmo);
