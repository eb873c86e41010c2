// Shared test fixture: a reference host with the module's three servers
// activated, exact text widths, and helpers to build a small scene and
// make banks through the host's instance table.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank/bank.h"
#include "host/api.h"
#include "host/module.h"
#include "simhost/host/fonts.h"
#include "simhost/host/host.h"
#include "util/alloc.h"

namespace fixture {

// Every character is this many pixels wide, so label widths are exact.
constexpr int GLYPH_WIDTH = 6;

// Stands in for the viewport service when the host has none registered.
inline ViewportInfo placeholderViewports{};

// The slider's path names as texts.
inline std::vector<std::string> pathNames(const sliders::SliderEntry &entry) {
  std::vector<std::string> names;
  for (int i = 0; i < entry.pathCount; ++i)
    names.emplace_back(entry.path[i] ? entry.path[i] : "(none)");
  return names;
}

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    simhost::setFixedCharWidth(GLYPH_WIDTH);
    if (!host.service(SERVICE_VIEWPORTS))
      host.registerService(SERVICE_VIEWPORTS, &placeholderViewports);
    registerServices();
    ASSERT_EQ(host.activateServers(
                  {sliders::activateHandler, sliders::activateInterface, sliders::activateGizmo}),
              AFUNC_OK);
  }

  void TearDown() override {
    sliders::failAllocationAt(0);
    simhost::setFixedCharWidth(0);
  }

  // Runs before the activation: a test may put its own service records in
  // place of the host's here.
  virtual void registerServices() {}

  simhost::Scene &scene() { return host.scene(); }

  // A new bank made by the host through the handler's create, or none.
  sliders::SliderBank *newBank() {
    int index = host.createInstance();
    return index < 0 ? nullptr : bankAt(index);
  }
  sliders::SliderBank *bankAt(int index) {
    return static_cast<sliders::SliderBank *>(host.instanceData(index));
  }

  // A channel by its slash-joined names, "Cube/Position.X"; fails the test when missing.
  ChannelId channel(const std::string &path) {
    ChannelId found = scene().findChannel(path);
    EXPECT_TRUE(found) << "no channel " << path;
    return found;
  }

  simhost::Host host;
};

}  // namespace fixture
