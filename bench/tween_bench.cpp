// The tween strip: one drag step of its knob over a bank of 64 sliders,
// each between two keys, beside the same 64 key writes made directly
// through the host's envelope table (the floor). The drag's start, which
// walks each envelope's keys once, is made before the measuring begins.
#include <benchmark/benchmark.h>

#include <vector>

#include "bank/bank.h"
#include "key_writes.h"
#include "press.h"
#include "side_by_side.h"
#include "simhost/host/handles.h"
#include "world.h"

namespace bench {
namespace {

constexpr double TWEEN_TIME = 1.37;  // between two of every channel's keys
constexpr int STEPS_PER_SAMPLE = 16;

void TweenStep(benchmark::State &state) {
  World &world = worldOf(RIG_SCENE);
  const std::vector<ChannelId> channels = world.bankChannels(BANK_SIZE);
  sliders::SliderBank *bank = world.bankWith(channels);
  bank->flags |= sliders::BANK_POSE_TOOLS;
  world.host().setTime(TWEEN_TIME);
  {
    const int knob =
        *simhost::HandleMap(bank->count, bank->flags).indexOf(simhost::ToolPart::Tween);
    Press drag(world.host().instance(world.indexOf(bank)).overlay, bank, knob, true);
    int between = 0;
    for (int i = 0; i < bank->count; ++i) between += bank->tweenSpans[i].between;
    if (between != BANK_SIZE) state.SkipWithError("a slider is not between two keys");
    sideBySide(
        state, STEPS_PER_SAMPLE, [&drag] { drag(); },
        WriteKeys(world, channels, TWEEN_TIME, Press::STEP_PIXELS));
  }
  world.destroyBank(bank);
}

BENCHMARK(TweenStep);

}  // namespace
}  // namespace bench
