// The interactive window: one whole picture at 1280 x 720, as the window
// paints it after every change: the perspective viewport with its grid and
// objects, a bank of 64 sliders drawn by the module and painted over it,
// the timeline strip with the bank's keys, and the status line. A 60 Hz
// display leaves 16.7 ms per picture.
//
// The window's undo history on the rig with a bank of 64 sliders: the
// snapshot a step costs (the scene as the scene file's writer makes it, in
// memory), and an undo's restore of one (read back through the reader, the
// time event after it).
#include <benchmark/benchmark.h>

#include "simhost/host/mouse.h"
#include "simhost/host/scenefile.h"
#include "simhost/view/history.h"
#include "simhost/view/viewer.h"
#include "world.h"

namespace bench {
namespace {

void WindowFrame(benchmark::State &state) {
  World &world = worldOf(SMALL_SCENE);
  sliders::SliderBank *bank = world.bankWith(world.bankChannels(BANK_SIZE));
  if (!bank || bank->count != BANK_SIZE) {
    state.SkipWithError("the bank of 64 sliders could not be made");
    return;
  }
  bank->width = 420;
  world.host().setTime(1.37);
  {
    simhost::Mouse mouse(world.host());
    simhost::view::Viewer viewer(world.host(), mouse, "unused.json", 1280, 720);
    for (auto _ : state) benchmark::DoNotOptimize(viewer.paint().surface());
  }
  world.destroyBank(bank);
}

void UndoSnapshot(benchmark::State &state) {
  World &world = worldOf(RIG_SCENE);
  sliders::SliderBank *bank = world.bankWith(world.bankChannels(BANK_SIZE));
  std::size_t bytes = 0;
  for (auto _ : state) bytes = simhost::view::sceneSnapshot(world.host()).size();
  state.counters["state_bytes"] = static_cast<double>(bytes);
  world.destroyBank(bank);
}

// The world is released after: its channels are no longer the ones it made.
void UndoRestore(benchmark::State &state) {
  World &world = worldOf(RIG_SCENE);
  sliders::SliderBank *bank = world.bankWith(world.bankChannels(BANK_SIZE));
  const std::string snapshot = simhost::view::sceneSnapshot(world.host());
  world.destroyBank(bank);
  for (auto _ : state) {
    simhost::loadScene(world.host(), snapshot);
    world.host().setTime(1.37);
  }
  if (world.host().instanceCount() != 1) state.SkipWithError("the bank was not restored");
  releaseWorld();
}

}  // namespace

BENCHMARK(WindowFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(UndoSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(UndoRestore)->Unit(benchmark::kMillisecond);

}  // namespace bench
