// The reference host's own costs that the module leans on: evaluating an
// envelope (a binary search for the segment) and enumerating the channel
// tree one step at a time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "simhost/scene/envelope.h"
#include "world.h"

namespace bench {
namespace {

constexpr double FRAMES_PER_SECOND = 30;
constexpr int SCATTERED_TIMES = 4096;

// A key at every frame, as in captured motion.
simhost::Envelope envelopeOfKeys(int keys) {
  simhost::Envelope envelope;
  for (int k = 0; k < keys; ++k) envelope.set(k / FRAMES_PER_SECOND, std::sin(0.37 * k));
  return envelope;
}

// Playback: each evaluation half a frame after the next key, frame after
// frame through all the keys, as the bank's sliders are evaluated while
// the animator plays the scene.
void EnvelopePlayback(benchmark::State &state) {
  const int keys = static_cast<int>(state.range(0));
  const simhost::Envelope envelope = envelopeOfKeys(keys);
  int frame = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(envelope.evaluate((frame + 0.5) / FRAMES_PER_SECOND));
    if (++frame == keys - 1) frame = 0;
  }
  state.counters["keys"] = keys;
}

// Scattered: times spread over all the keys in a scrambled order, as when
// the animator jumps about; long envelopes no longer fit in the cache.
void EnvelopeScattered(benchmark::State &state) {
  const int keys = static_cast<int>(state.range(0));
  const simhost::Envelope envelope = envelopeOfKeys(keys);
  const double span = (keys - 1) / FRAMES_PER_SECOND;
  std::vector<double> times(SCATTERED_TIMES);
  unsigned seed = 12345;
  for (double &time : times) {
    seed = seed * 1664525u + 1013904223u;
    time = span * (seed >> 8) / double(1u << 24);
  }
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(envelope.evaluate(times[next]));
    next = (next + 1) % SCATTERED_TIMES;
  }
  state.counters["keys"] = keys;
}

// Groups and channels below group (none: the top level), through the
// host's table as the module walks them.
long enumerateBelow(const ChannelInfo &info, GroupId group) {
  long seen = 0;
  if (group)
    for (ChannelId c = info.nextChannel(group, nullptr); c; c = info.nextChannel(group, c)) ++seen;
  for (GroupId g = info.nextGroup(group, nullptr); g; g = info.nextGroup(group, g))
    seen += 1 + enumerateBelow(info, g);
  return seen;
}

void EnumerateScene(benchmark::State &state, const SceneShape &shape) {
  World &world = worldOf(shape);
  const ChannelInfo &info = world.channels();
  long seen = 0;
  for (auto _ : state) {
    seen = enumerateBelow(info, nullptr);
    benchmark::DoNotOptimize(seen);
  }
  state.counters["elements"] = static_cast<double>(seen);
}

// Every item with its channel group, in the order the module walks them
// (objects each followed by their bones, then lights and cameras): the
// least a load must do to find the items of its channels, since the host
// offers no lookup of an item from its group.
long walkItemList(const ItemInfo &info, int type, ItemId parent) {
  long seen = 0;
  for (ItemId item = info.first(type, parent); item; item = info.next(item)) {
    benchmark::DoNotOptimize(info.chanGroup(item));
    ++seen;
    if (type == ITEM_OBJECT) seen += walkItemList(info, ITEM_BONE, item);
  }
  return seen;
}

void WalkItems(benchmark::State &state, const SceneShape &shape) {
  World &world = worldOf(shape);
  const ItemInfo &info = world.items();
  long seen = 0;
  for (auto _ : state) {
    seen = walkItemList(info, ITEM_OBJECT, nullptr) + walkItemList(info, ITEM_LIGHT, nullptr) +
           walkItemList(info, ITEM_CAMERA, nullptr);
    benchmark::DoNotOptimize(seen);
  }
  state.counters["items"] = static_cast<double>(seen);
}

BENCHMARK(EnvelopePlayback)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(EnvelopeScattered)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK_CAPTURE(EnumerateScene, small, SMALL_SCENE);
BENCHMARK_CAPTURE(EnumerateScene, rig, RIG_SCENE);
BENCHMARK_CAPTURE(EnumerateScene, double_rig, DOUBLE_RIG_SCENE);
BENCHMARK_CAPTURE(WalkItems, rig, RIG_SCENE);

}  // namespace
}  // namespace bench
