// Loading and saving a bank of 64 sliders, and adding the 64th slider,
// whose duplicate test runs over the 63 before it.
#include <benchmark/benchmark.h>

#include "bank/binding.h"
#include "panel/actions.h"
#include "simhost/scene/savestate.h"
#include "world.h"

namespace bench {
namespace {

// Each iteration loads the block into a new bank, as the host does when it
// loads a scene; making and destroying the bank is not timed.
void LoadBank(benchmark::State &state, const SceneShape &shape) {
  World &world = worldOf(shape);
  sliders::SliderBank *source = world.bankWith(world.bankChannels(BANK_SIZE));
  const simhost::ValueStream block = world.save(source);
  world.destroyBank(source);
  const auto load = world.host().handler().inst->load;
  int bound = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sliders::SliderBank *bank = world.newBank();
    simhost::StreamReader reader(block);
    state.ResumeTiming();
    load(bank, &reader.state());
    state.PauseTiming();
    bound = boundCount(bank);
    world.destroyBank(bank);
    state.ResumeTiming();
  }
  if (bound != BANK_SIZE) state.SkipWithError("a loaded slider was not bound");
  state.counters["sliders"] = bound;
}

void SaveBank(benchmark::State &state, const SceneShape &shape) {
  World &world = worldOf(shape);
  sliders::SliderBank *bank = world.bankWith(world.bankChannels(BANK_SIZE));
  const auto save = world.host().handler().inst->save;
  std::size_t values = 0;
  for (auto _ : state) {
    simhost::StreamWriter writer;
    save(bank, &writer.state());
    values = writer.values().size();
  }
  state.counters["values"] = static_cast<double>(values);
  world.destroyBank(bank);
}

// The 64th slider is added and, untimed, removed again by the panel's
// "Remove Channel" action (the new slider is the selected one).
void AddChannel64th(benchmark::State &state, const SceneShape &shape) {
  World &world = worldOf(shape);
  std::vector<ChannelId> channels = world.bankChannels(BANK_SIZE);
  const ChannelId last = channels.back();
  channels.pop_back();
  sliders::SliderBank *bank = world.bankWith(channels);
  for (auto _ : state) {
    if (!sliders::addChannel(bank, last)) {
      state.SkipWithError("the 64th channel was not added");
      break;
    }
    state.PauseTiming();
    sliders::onRemoveChannel(nullptr, bank);
    state.ResumeTiming();
  }
  state.counters["sliders_before"] = bank->count;
  world.destroyBank(bank);
}

BENCHMARK_CAPTURE(LoadBank, small, SMALL_SCENE);
BENCHMARK_CAPTURE(LoadBank, rig, RIG_SCENE);
BENCHMARK_CAPTURE(SaveBank, small, SMALL_SCENE);
BENCHMARK_CAPTURE(SaveBank, rig, RIG_SCENE);
BENCHMARK_CAPTURE(AddChannel64th, small, SMALL_SCENE);
BENCHMARK_CAPTURE(AddChannel64th, rig, RIG_SCENE);

}  // namespace
}  // namespace bench
