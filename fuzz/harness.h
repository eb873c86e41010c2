// What both fuzz targets share: one reference host per process with the
// module's servers activated, a small scene, and a check that aborts with
// a message, so that libFuzzer records the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/api.h"
#include "host/module.h"
#include "simhost/host/fonts.h"
#include "simhost/host/host.h"

// AddressSanitizer keeps freed blocks out of use for a while to catch late
// uses; by default 256 MB of them, so that every input's banks (51 KB each)
// land on pages never touched before and the run spends its time in page
// faults. 4 MB still holds the blocks of the last forty inputs.
extern "C" const char *__asan_default_options() { return "quarantine_size_mb=4"; }

namespace fuzzing {

// Stands in for the viewport service when the host has none.
inline ViewportInfo placeholderViewports{};

inline void check(const std::string &fault) {
  if (fault.empty()) return;
  std::fprintf(stderr, "fault: %s\n", fault.c_str());
  std::abort();
}

// Objects with a bone and a morph group, a light, and a free group whose
// channel has no envelope.
inline void buildScene(simhost::Scene &scene) {
  const ItemId cube = scene.addObject("Cube");
  scene.addBone(cube, "Jaw");
  const ItemId head = scene.addObject("Head");
  scene.addChannel(scene.addGroup(scene.itemGroup(head), "MorphGroup"), "Smile",
                   CHANNEL_TYPE_PERCENT);
  scene.addLight("Light");
  const GroupId rig = scene.addGroup(nullptr, "Rig");
  scene.addChannel(scene.addGroup(rig, "Face"), "Blink", CHANNEL_TYPE_NUMBER, false);
}

inline simhost::Host &moduleHost() {
  static simhost::Host host;
  static const bool ready = [] {
    // Labels measured by their length, not in the real font: the font's
    // shaping allocated more per input than the bank itself and took a
    // tenth of each run, and what a width is does not matter to a load.
    simhost::setFixedCharWidth(7);
    if (!host.service(SERVICE_VIEWPORTS))
      host.registerService(SERVICE_VIEWPORTS, &placeholderViewports);
    const simhost::ServerSet servers{sliders::activateHandler, sliders::activateInterface,
                                     sliders::activateGizmo};
    if (host.activateServers(servers) != AFUNC_OK) check("the module's servers do not activate");
    buildScene(host.scene());
    return true;
  }();
  (void)ready;
  return host;
}

}  // namespace fuzzing
