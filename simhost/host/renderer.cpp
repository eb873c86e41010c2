/*
 * Turns the null that renderer() gives in a build without painters into an error opening with the
 * caller's text.
 */
#include "simhost/host/renderer.h"

#include <stdexcept>

namespace simhost {

const Renderer &requireRenderer(const std::string &what) {
  const Renderer *linked = renderer();
  if (!linked)
    throw std::runtime_error(what + ": this simhost was built without a renderer and cannot "
                                    "write pictures");
  return *linked;
}

}  // namespace simhost
