// The render library's painter, handed to the host and the session through
// renderer(). This file is compiled into each program that links the
// reference host (not into a library), so the one definition is always
// linked and pulls the painters in.
#include "simhost/host/renderer.h"

#include "simhost/render/fontmetrics.h"
#include "simhost/render/panelrender.h"
#include "simhost/render/render.h"

namespace simhost {

const Renderer *renderer() {
  static const Renderer cairo{
      measureTextWidth, measureTextHeight, renderViewportPng,
      [](const Panel &panel, const Scene *scene, const std::string &path) {
        renderPanel(panel, scene, path);
      }};
  return &cairo;
}

}  // namespace simhost
