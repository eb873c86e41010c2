// The time event: what the module's event costs for a bank of 64 bound
// sliders beside the envelope look-ups and evaluations that it must make
// (the floor), and for 64 sliders whose paths never resolve, which it
// retries at every event.
#include <benchmark/benchmark.h>

#include "bank/bank.h"
#include "side_by_side.h"
#include "world.h"

namespace bench {
namespace {

constexpr MasterAccess TIME_EVENT{MASTER_EVENT_TIME, nullptr};
constexpr int EVENTS_PER_SAMPLE = 16;

// The host's time event at successive frames, as while the animator plays
// the scene: the host sets the time, then calls the handler's event.
class Playback {
 public:
  Playback(World &world, sliders::SliderBank *bank)
      : time_(world.timeInfo()), event_(world.host().handler().event), bank_(bank) {}
  void operator()() {
    time_.time = frameTime(frame_++);
    event_(bank_, &TIME_EVENT);
  }

 private:
  TimeInfo &time_;
  double (*event_)(void *, const MasterAccess *);
  sliders::SliderBank *bank_;
  long frame_ = 0;
};

// The least a time event must do at the same frames: per slider, the
// channel's envelope and its value at the time, through the host's tables.
class LookUpAndEvaluate {
 public:
  LookUpAndEvaluate(World &world, std::vector<ChannelId> channels)
      : info_(world.channels()),
        envelopes_(world.envelopes()),
        time_(world.timeInfo()),
        channels_(std::move(channels)) {}
  void operator()() {
    time_.time = frameTime(frame_++);
    for (int i = 0; i < BANK_SIZE; ++i)
      values_[i] = envelopes_.evaluate(info_.channelEnvelope(channels_[i]), time_.time);
    benchmark::DoNotOptimize(values_);
    benchmark::ClobberMemory();
  }

 private:
  const ChannelInfo &info_;
  const EnvelopeFuncs &envelopes_;
  TimeInfo &time_;
  std::vector<ChannelId> channels_;
  double values_[BANK_SIZE] = {};
  long frame_ = 0;
};

void TimeEventBound(benchmark::State &state, const SceneShape &shape) {
  World &world = worldOf(shape);
  const std::vector<ChannelId> channels = world.bankChannels(BANK_SIZE);
  sliders::SliderBank *bank = world.bankWith(channels);
  sideBySide(state, EVENTS_PER_SAMPLE, Playback(world, bank), LookUpAndEvaluate(world, channels));
  if (boundCount(bank) != BANK_SIZE) state.SkipWithError("a slider lost its channel");
  world.destroyBank(bank);
}

void TimeEventUnbound(benchmark::State &state, const SceneShape &shape) {
  World &world = worldOf(shape);
  sliders::SliderBank *bank = world.newBank();
  world.load(bank, unboundBankBlock(BANK_SIZE));
  Playback play(world, bank);
  for (auto _ : state) play();
  if (boundCount(bank) != 0) state.SkipWithError("a slider that should stay unbound was bound");
  const simhost::GroupRecord &outermost = *world.scene().group(world.scene().outermostGroup());
  state.counters["top_level_groups"] = static_cast<double>(outermost.groups.size());
  state.counters["groups"] = static_cast<double>(world.scene().groupCount());
  state.counters["channels"] = static_cast<double>(world.scene().channelCount());
  world.destroyBank(bank);
}

BENCHMARK_CAPTURE(TimeEventBound, small, SMALL_SCENE);
BENCHMARK_CAPTURE(TimeEventBound, rig, RIG_SCENE);
BENCHMARK_CAPTURE(TimeEventUnbound, small, SMALL_SCENE);
BENCHMARK_CAPTURE(TimeEventUnbound, rig, RIG_SCENE);

}  // namespace
}  // namespace bench
