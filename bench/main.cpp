// The benchmark program: Google Benchmark's command line, and the live
// world released before the program's static objects go.
#include <benchmark/benchmark.h>

#include "world.h"

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  bench::releaseWorld();
  benchmark::Shutdown();
  return 0;
}
