// Several sliders at once, on a bank of 32 left/right morph pairs in the
// rig: a drag step of the whole selection and a press of the left-onto-
// right button, each beside the same key writes made directly through the
// host's envelope table (the floor); and the time event of the paired bank
// beside its envelope look-ups and evaluations, which shows that no pair
// is searched once the sliders are bound.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bank/bank.h"
#include "key_writes.h"
#include "press.h"
#include "side_by_side.h"
#include "simhost/host/handles.h"
#include "world.h"

namespace bench {
namespace {

constexpr double DRAG_TIME = 1.37;
constexpr int STEPS_PER_SAMPLE = 16;
constexpr int PAIRS = BANK_SIZE / 2;
constexpr MasterAccess TIME_EVENT{MASTER_EVENT_TIME, nullptr};

// 32 pairs of morphs, "shapeNLeft" and "shapeNRight", in a group of their
// own, keyed over the benchmarks' seconds; made once in the rig, left
// first in each pair; made again in a world built anew.
const std::vector<ChannelId> &pairedChannels(World &world) {
  static std::vector<ChannelId> channels;
  static const World *madeIn = nullptr;
  simhost::Scene &scene = world.scene();
  if (madeIn == &world && scene.findGroup("MirrorRig")) return channels;
  madeIn = &world;
  channels.clear();
  const GroupId group = scene.addGroup(nullptr, "MirrorRig");
  for (int n = 0; n < PAIRS; ++n)
    for (const char *side : {"Left", "Right"}) {
      const std::string name = "shape" + std::to_string(n) + side;
      const ChannelId channel = scene.addChannel(group, name.c_str(), CHANNEL_TYPE_PERCENT);
      for (int k = 0; k < KEYS_PER_CHANNEL; ++k)
        scene.envelope(scene.channelEnvelope(channel))
            ->set(KEYED_SECONDS * k / KEYS_PER_CHANNEL, 0.1 + 0.01 * ((n + k) % 50));
      channels.push_back(channel);
    }
  return channels;
}

// A bank of the pairs at DRAG_TIME with flags; none (and the benchmark
// failed) when the pairs are not found.
sliders::SliderBank *pairedBank(benchmark::State &state, World &world, uint32_t flags) {
  sliders::SliderBank *bank = world.bankWith(pairedChannels(world));
  bank->flags |= flags;
  bank->width = 420;
  sliders::updateTrack(bank);
  world.host().setTime(DRAG_TIME);
  if (bank->pairCount != PAIRS) state.SkipWithError("the pairs were not found");
  return bank;
}

simhost::HandleMap handlesOf(const sliders::SliderBank *bank) {
  return {bank->count, bank->flags, false, {}, bank->pairCount > 0};
}

void SelectionDragStep(benchmark::State &state) {
  World &world = worldOf(RIG_SCENE);
  sliders::SliderBank *bank = pairedBank(state, world, sliders::BANK_MULTI_SELECT);
  bank->selection = ~uint64_t{0};
  const int knob = *handlesOf(bank).indexOf(simhost::SliderHandle{0, simhost::SliderPart::Knob});
  {
    Press drag(world.host().instance(world.indexOf(bank)).overlay, bank, knob, true);
    if (bank->dragCount != BANK_SIZE) state.SkipWithError("not every slider is in the drag");
    sideBySide(
        state, STEPS_PER_SAMPLE, [&drag] { drag(); },
        WriteKeys(world, pairedChannels(world), DRAG_TIME, Press::STEP_PIXELS));
  }
  world.destroyBank(bank);
}

void MirrorPress(benchmark::State &state) {
  World &world = worldOf(RIG_SCENE);
  sliders::SliderBank *bank = pairedBank(state, world, sliders::BANK_POSE_TOOLS);
  const int button = handlesOf(bank).indexOf(simhost::MirrorPart::LeftOntoRight).value_or(-1);
  std::vector<ChannelId> right;
  for (std::size_t i = 1; i < pairedChannels(world).size(); i += 2)
    right.push_back(pairedChannels(world)[i]);
  {
    Press mirror(world.host().instance(world.indexOf(bank)).overlay, bank, button, false);
    sideBySide(
        state, STEPS_PER_SAMPLE, [&mirror] { mirror(); },
        WriteKeys(world, right, DRAG_TIME, Press::STEP_PIXELS));
  }
  world.destroyBank(bank);
}

// The paired bank's time event beside the look-ups and evaluations it must
// make: a pair search at every event would show as a ratio well above 1.
void TimeEventPaired(benchmark::State &state) {
  World &world = worldOf(RIG_SCENE);
  sliders::SliderBank *bank = pairedBank(state, world, sliders::BANK_SYMMETRY);
  TimeInfo &time = world.timeInfo();
  const auto event = world.host().handler().event;
  const ChannelInfo &info = world.channels();
  const EnvelopeFuncs &envelopes = world.envelopes();
  const std::vector<ChannelId> &channels = pairedChannels(world);
  long frame = 0, floorFrame = 0;
  double values[BANK_SIZE] = {};
  sideBySide(
      state, STEPS_PER_SAMPLE,
      [&] {
        time.time = frameTime(frame++);
        event(bank, &TIME_EVENT);
      },
      [&] {
        time.time = frameTime(floorFrame++);
        for (int i = 0; i < BANK_SIZE; ++i)
          values[i] = envelopes.evaluate(info.channelEnvelope(channels[i]), time.time);
        benchmark::DoNotOptimize(values);
        benchmark::ClobberMemory();
      });
  world.destroyBank(bank);
}

BENCHMARK(SelectionDragStep);
BENCHMARK(MirrorPress);
BENCHMARK(TimeEventPaired);

}  // namespace
}  // namespace bench
