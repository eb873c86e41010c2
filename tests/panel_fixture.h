// Test fixture for the configuration panel: the module's servers activated
// on a reference host, a tiny scene, and the panel opened through the
// host's options call with a queue of user actions.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bank/bank.h"
#include "bank/binding.h"
#include "host/module.h"
#include "simhost/fonts.h"
#include "simhost/host.h"
#include "simhost/panels.h"
#include "util/alloc.h"

namespace fixture {

// Every character is this many pixels wide, so label widths are exact.
constexpr int GLYPH_WIDTH = 6;

// Stands in for the viewport service, which the handler activation needs.
inline ViewportInfo panelTestViewports{};

// Control references of the two colour controls, which share the label " ".
inline const char *const TITLE_COLOR = "#2";
inline const char *const SLIDER_COLOR = "#13";

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    simhost::setFixedCharWidth(GLYPH_WIDTH);
    if (!host.service(SERVICE_VIEWPORTS)) host.registerService(SERVICE_VIEWPORTS, &panelTestViewports);
    ASSERT_EQ(host.activateServers({sliders::activateHandler, sliders::activateInterface,
                                    sliders::activateGizmo}),
              AFUNC_OK);
    scene().addObject("Cube");
    scene().addObject("Ball");
    index = host.createInstance();
    ASSERT_GE(index, 0);
    bank = bankAt(index);
  }

  void TearDown() override {
    sliders::failAllocationAt(0);
    simhost::setFixedCharWidth(0);
  }

  simhost::Scene &scene() { return host.scene(); }
  sliders::SliderBank *bankAt(int i) { return static_cast<sliders::SliderBank *>(host.instanceData(i)); }
  simhost::PanelService &panels() { return host.panels(); }

  // A channel by its slash-joined names, "Cube/Position.X"; fails the test when missing.
  ChannelId channel(const std::string &path) {
    ChannelId found = scene().findChannel(path);
    EXPECT_TRUE(found) << "no channel " << path;
    return found;
  }
  simhost::Panel &lastPanel() { return *panels().lastPanel(); }

  // Opens the bank's panel, plays the actions and closes it; the error text.
  const char *runPanel(std::vector<simhost::PanelAction> actions = {}) {
    panels().queue(std::move(actions));
    return host.openOptions(index);
  }

  // Adds a slider for the channel at path as the panel's tree would.
  void addSlider(const char *path) { ASSERT_EQ(sliders::addChannel(bank, channel(path)), 1); }

  // A copy of the whole bank record, to show that nothing changed.
  std::vector<unsigned char> snapshot() const {
    auto *bytes = reinterpret_cast<const unsigned char *>(bank);
    return {bytes, bytes + sizeof(sliders::SliderBank)};
  }

  sliders::SliderEntry &entry(int i) { return bank->entries[i]; }

  simhost::Host host;
  int index = -1;
  sliders::SliderBank *bank = nullptr;
};

inline bool isNeverUsed(const sliders::SliderEntry &entry) {
  static const sliders::SliderEntry empty{};
  return std::memcmp(&entry, &empty, sizeof empty) == 0;
}

}  // namespace fixture
