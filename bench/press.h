// Successive steps of one press on an overlay handle, as the host's mouse
// makes them: the press and its first step when made, a step each call
// (moving back and forth over STEP_PIXELS when it moves), the release when
// it goes.
#pragma once

#include <benchmark/benchmark.h>

#include "host/api.h"

namespace sliders {
struct SliderBank;
}

namespace bench {

class Press {
 public:
  static constexpr int STEP_PIXELS = 40;  // a moving press swings over this many pixels

  Press(OverlayFuncs &overlay, sliders::SliderBank *bank, int handle, bool moves)
      : overlay_(overlay), bank_(bank), handle_(handle), moves_(moves) {
    overlay_.start(bank_, &event_);
    overlay_.adjust(bank_, &event_, handle_);  // the press's first step
  }
  ~Press() { overlay_.up(bank_, &event_); }
  Press(const Press &) = delete;
  Press &operator=(const Press &) = delete;

  void operator()() {
    if (moves_) event_.dx = static_cast<int>(step_++ % STEP_PIXELS) - STEP_PIXELS / 2;
    overlay_.adjust(bank_, &event_, handle_);
    benchmark::ClobberMemory();
  }

 private:
  OverlayFuncs &overlay_;
  sliders::SliderBank *bank_;
  int handle_;
  bool moves_;
  ToolEvent event_{};
  long step_ = 0;
};

}  // namespace bench
