#pragma once
// The main function every benchmark binary shares: the Qt application object the measured code needs
// (its event loop, timers and threads), then Google Benchmark's own flags and runs.

#include <benchmark/benchmark.h>

namespace qlm::bench {

template <typename Application>
int runBenchmarksIn(int argc, char** argv) {
  Application app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace qlm::bench
