// Where a test aims the mouse at a bank's handle named by what it is,
// numbered by the host's handle decoder from the bank's count and flags.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "simhost/host/handles.h"
#include "simhost/host/mouse.h"
#include "simhost/session/inspect.h"

namespace fixture {

// The handle's window point; a test failure, and a point far outside every
// viewport, when the bank offers no such handle.
inline simhost::WindowPoint pointOf(const simhost::Mouse &mouse, simhost::Host &host, int instance,
                                    int view, const simhost::Handle &what) {
  const std::optional<simhost::WindowPoint> at =
      mouse.pointOf(instance, view, simhost::handleMap(host, instance), what);
  EXPECT_TRUE(at) << "instance " << instance << " offers no such handle";
  return at.value_or(simhost::WindowPoint{-1e6, -1e6});
}

inline simhost::WindowPoint sliderPoint(const simhost::Mouse &mouse, simhost::Host &host,
                                        int instance, int view, int slider,
                                        simhost::SliderPart part) {
  return pointOf(mouse, host, instance, view, simhost::SliderHandle{slider, part});
}

inline simhost::WindowPoint panelPoint(const simhost::Mouse &mouse, simhost::Host &host,
                                       int instance, int view, simhost::PanelPart part) {
  return pointOf(mouse, host, instance, view, part);
}

}  // namespace fixture
