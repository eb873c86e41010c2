// The interactive window: one whole picture at 1280 x 720, as the window
// paints it after every change: the perspective viewport with its grid and
// objects, a bank of 64 sliders drawn by the module and painted over it,
// the timeline strip with the bank's keys, and the status line. A 60 Hz
// display leaves 16.7 ms per picture.
#include <benchmark/benchmark.h>

#include "simhost/host/mouse.h"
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

}  // namespace

BENCHMARK(WindowFrame)->Unit(benchmark::kMillisecond);

}  // namespace bench
