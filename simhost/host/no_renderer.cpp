// The stand-in linked into programs built without the render library.
#include "simhost/host/renderer.h"

namespace simhost {

const Renderer *renderer() { return nullptr; }

}  // namespace simhost
