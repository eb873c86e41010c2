// Saving the rig to its scene file and loading it back, as Ctrl+S and
// opening the scene do: the speed in bytes of the file per second, and the
// most heap the call held at once beyond what it held before, against the
// file's size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "heap_count.h"
#include "simhost/host/scenefile.h"
#include "world.h"

namespace bench {
namespace {

// A folder of this process for the scene file, removed with the object.
class ScratchFile {
 public:
  ScratchFile()
      : folder_(std::filesystem::temp_directory_path() /
                ("sliders_bench." + std::to_string(getpid()))) {
    std::filesystem::create_directories(folder_);
  }
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::filesystem::path path() const { return folder_ / "rig.json"; }

 private:
  std::filesystem::path folder_;
};

// The peak heap of the iterations beyond the heap at their start.
struct PeakHeap {
  long most = 0;
  long start = 0;
  void begin() {
    heapResetPeak();
    start = heapBytes();
  }
  void end() { most = std::max(most, heapPeakBytes() - start); }
};

void report(benchmark::State &state, const std::filesystem::path &file, const PeakHeap &heap) {
  const auto bytes = static_cast<double>(std::filesystem::file_size(file));
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["file_bytes"] = bytes;
  state.counters["peak_heap_bytes"] = static_cast<double>(heap.most);
}

// The rig with a bank of 64 sliders, saved as the user saves it.
void SceneFileSave(benchmark::State &state) {
  World &world = worldOf(RIG_SCENE);
  sliders::SliderBank *bank = world.bankWith(world.bankChannels(BANK_SIZE));
  const ScratchFile file;
  PeakHeap heap;
  for (auto _ : state) {
    heap.begin();
    simhost::saveSceneFile(world.host(), file.path());
    heap.end();
  }
  report(state, file.path(), heap);
  world.destroyBank(bank);
}

// That file loaded into the rig's host, replacing its scene each time. The
// world is released after: its channels are no longer the ones it made.
void SceneFileLoad(benchmark::State &state) {
  World &world = worldOf(RIG_SCENE);
  sliders::SliderBank *bank = world.bankWith(world.bankChannels(BANK_SIZE));
  const ScratchFile file;
  simhost::saveSceneFile(world.host(), file.path());
  world.destroyBank(bank);
  PeakHeap heap;
  for (auto _ : state) {
    heap.begin();
    simhost::loadSceneFile(world.host(), file.path());
    heap.end();
  }
  if (world.host().instanceCount() != 1) state.SkipWithError("the bank was not loaded");
  report(state, file.path(), heap);
  releaseWorld();
}

BENCHMARK(SceneFileSave)->Unit(benchmark::kMillisecond);
BENCHMARK(SceneFileLoad)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
