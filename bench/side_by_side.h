// Measures a piece of the module's work and its floor side by side: every
// iteration times a batch of each, the two in turn and in alternating
// order, and the medians of the per-call times are reported. Whatever else
// runs on the machine then disturbs both alike, and a burst of it shifts
// neither median.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "heap_count.h"

namespace bench {

// Per-call samples of one side, and the heap allocations it made.
struct Samples {
  std::vector<double> nanoseconds;
  unsigned long allocations = 0;
  long calls = 0;

  template <typename Work>
  void take(int batch, Work &work) {
    const unsigned long allocationsBefore = heapAllocations();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < batch; ++i) work();
    const auto stop = std::chrono::steady_clock::now();
    allocations += heapAllocations() - allocationsBefore;
    calls += batch;
    nanoseconds.push_back(std::chrono::duration<double, std::nano>(stop - start).count() / batch);
  }

  double median() {
    if (nanoseconds.empty()) return 0;
    auto middle = nanoseconds.begin() + static_cast<std::ptrdiff_t>(nanoseconds.size() / 2);
    std::nth_element(nanoseconds.begin(), middle, nanoseconds.end());
    return *middle;
  }

  double allocationsPerCall() const { return calls ? double(allocations) / double(calls) : 0; }
};

// Reports the counters module_ns, floor_ns, ratio (module over floor) and
// the heap allocations per call of each side.
template <typename Module, typename Floor>
void sideBySide(benchmark::State &state, int batch, Module module, Floor floor) {
  Samples moduleSide, floorSide;
  moduleSide.nanoseconds.reserve(static_cast<std::size_t>(state.max_iterations));
  floorSide.nanoseconds.reserve(static_cast<std::size_t>(state.max_iterations));
  bool moduleFirst = false;
  for (auto _ : state) {
    moduleFirst = !moduleFirst;
    if (moduleFirst) moduleSide.take(batch, module);
    floorSide.take(batch, floor);
    if (!moduleFirst) moduleSide.take(batch, module);
  }
  const double moduleTime = moduleSide.median();
  const double floorTime = floorSide.median();
  state.counters["module_ns"] = moduleTime;
  state.counters["floor_ns"] = floorTime;
  state.counters["ratio"] = floorTime > 0 ? moduleTime / floorTime : 0;
  state.counters["module_allocs"] = moduleSide.allocationsPerCall();
  state.counters["floor_allocs"] = floorSide.allocationsPerCall();
}

}  // namespace bench
