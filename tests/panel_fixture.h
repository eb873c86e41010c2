// Test fixture for the configuration panel: the module's servers activated
// on a reference host, a tiny scene, and the panel opened through the
// host's options call with a queue of user actions.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bank/binding.h"
#include "fixture.h"
#include "simhost/host/panels.h"

namespace fixture {

// Control references of the two colour controls, which share the label " ".
inline const char *const TITLE_COLOR = "#2";
inline const char *const SLIDER_COLOR = "#13";

class PanelTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    scene().addObject("Cube");
    scene().addObject("Ball");
    index = host.createInstance();
    ASSERT_GE(index, 0);
    bank = bankAt(index);
  }

  simhost::PanelService &panels() { return host.panels(); }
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

  int index = -1;
  sliders::SliderBank *bank = nullptr;
};

inline bool isNeverUsed(const sliders::SliderEntry &entry) {
  static const sliders::SliderEntry empty{};
  return std::memcmp(&entry, &empty, sizeof empty) == 0;
}

}  // namespace fixture
