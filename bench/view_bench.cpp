// The interactive window: one whole picture at 1280 x 720, as the window
// paints it after every change: the perspective viewport with its grid and
// objects, a bank of 64 sliders drawn by the module and painted over it,
// the timeline strip with the bank's keys, and the status line. A 60 Hz
// display leaves 16.7 ms per picture. With the curve strip shown the
// picture must take at most a quarter of that.
//
// The window's undo history on the rig with a bank of 64 sliders: what a
// knob drag's step costs to record, and its undo.
#include <benchmark/benchmark.h>

#include "simhost/host/mouse.h"
#include "simhost/host/scenefile.h"
#include "simhost/view/changes.h"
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

// A knob drag's step: the drag wrote one key of one of the bank's channels
// through the host's envelope service, as the module does, and the step
// takes what changed. The scene file's size is what a step cost when a
// step kept the whole scene.
// The same picture with the curve strip shown, its curves painted afresh
// for every picture: a knob drag, one channel's key changed before each,
// and a tween or paste, every channel's.
void curvesFrame(benchmark::State &state, int changedChannels) {
  World &world = worldOf(SMALL_SCENE);
  sliders::SliderBank *bank = world.bankWith(world.bankChannels(BANK_SIZE));
  bank->width = 420;
  world.host().setTime(1.37);
  int repaints = 0, whole = 0;
  {
    simhost::Mouse mouse(world.host());
    simhost::view::Viewer viewer(world.host(), mouse, "unused.json", 1280, 720);
    simhost::view::InputEvent g;
    g.kind = simhost::view::InputEvent::Kind::KeyDown;
    g.key = simhost::view::Key::G;
    viewer.handle(g);
    double value = 0;
    for (auto _ : state) {
      value += 0.001;
      for (int s = 0; s < changedChannels; ++s)
        world.envelopes().createKey(world.scene().channelEnvelope(bank->entries[s].channel), 1.0,
                                    value);
      benchmark::DoNotOptimize(viewer.paint().surface());
    }
    repaints = viewer.curves().repaints();
    whole = viewer.curves().wholeRepaints();
    if (!viewer.curvesVisible() || viewer.curvesShown().lines.size() != BANK_SIZE)
      state.SkipWithError("the strip does not show the bank's 64 curves");
  }
  state.counters["curve_repaints"] = repaints;
  state.counters["whole_repaints"] = whole;
  world.destroyBank(bank);
}

void WindowFrameCurves(benchmark::State &state) { curvesFrame(state, 1); }
void WindowFrameCurvesAll(benchmark::State &state) { curvesFrame(state, BANK_SIZE); }

void UndoSnapshot(benchmark::State &state) {
  World &world = worldOf(RIG_SCENE);
  sliders::SliderBank *bank = world.bankWith(world.bankChannels(BANK_SIZE));
  const std::size_t sceneBytes = simhost::saveScene(world.host()).size();
  const EnvelopeId envelope = world.scene().channelEnvelope(bank->entries[0].channel);
  double value = 0;
  std::size_t changeBytes = 0, blocks = 0;
  {
    simhost::view::ChangeRecorder recorder(world.host());
    for (auto _ : state) {
      world.envelopes().createKey(envelope, 0.5, value += 0.01);
      std::optional<simhost::view::SceneChange> change = recorder.take();
      changeBytes = change ? change->bytes() : 0;
      blocks = change ? change->blocks.size() : 0;
    }
  }
  state.counters["change_bytes"] = static_cast<double>(changeBytes);
  state.counters["scene_bytes"] = static_cast<double>(sceneBytes);
  state.counters["blocks"] = static_cast<double>(blocks);
  world.destroyBank(bank);
}

// An undo of that step: the key put back and every bank told the time, as
// the window does; every other run is its redo, which costs the same.
void UndoRestore(benchmark::State &state) {
  World &world = worldOf(RIG_SCENE);
  sliders::SliderBank *bank = world.bankWith(world.bankChannels(BANK_SIZE));
  const EnvelopeId envelope = world.scene().channelEnvelope(bank->entries[0].channel);
  {
    simhost::view::ChangeRecorder recorder(world.host());
    world.envelopes().createKey(envelope, 0.5, 0.75);
    const std::optional<simhost::view::SceneChange> change = recorder.take();
    if (!change || change->keys.size() != 1) {
      state.SkipWithError("the drag's step holds no key");
      return;
    }
    bool back = true;
    for (auto _ : state) {
      recorder.apply(*change, back);
      world.host().setTime(1.37);
      back = !back;
    }
  }
  world.destroyBank(bank);
}
}  // namespace

BENCHMARK(WindowFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowFrameCurves)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowFrameCurvesAll)->Unit(benchmark::kMillisecond);
BENCHMARK(UndoSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(UndoRestore)->Unit(benchmark::kMillisecond);

}  // namespace bench
