// Saving the rig to its scene file and loading it back, as Ctrl+S and
// opening the scene do: the speed in bytes of the file per second, and the
// most heap the call held at once beyond what it held before, against the
// file's size (weighed in one more call, so that the timed ones do not pay
// for the weighing).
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

// Times the call, then weighs its heap once more, untimed.
template <typename Call>
void measure(benchmark::State &state, const std::filesystem::path &file, Call call) {
  for (auto _ : state) call();
  heapPeakBegin();
  call();
  const long peak = heapPeakEnd();
  const auto bytes = static_cast<double>(std::filesystem::file_size(file));
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["file_bytes"] = bytes;
  state.counters["peak_heap_bytes"] = static_cast<double>(peak);
}

// The rig with a bank of 64 sliders, saved as the user saves it.
void SceneFileSave(benchmark::State &state) {
  World &world = worldOf(RIG_SCENE);
  sliders::SliderBank *bank = world.bankWith(world.bankChannels(BANK_SIZE));
  const ScratchFile file;
  measure(state, file.path(), [&] { simhost::saveSceneFile(world.host(), file.path()); });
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
  measure(state, file.path(), [&] { simhost::loadSceneFile(world.host(), file.path()); });
  if (world.host().instanceCount() != 1) state.SkipWithError("the bank was not loaded");
  releaseWorld();
}

BENCHMARK(SceneFileSave)->Unit(benchmark::kMillisecond);
BENCHMARK(SceneFileLoad)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
