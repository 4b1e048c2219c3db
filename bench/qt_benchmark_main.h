#pragma once
// The main function every benchmark binary shares: the Qt application object the measured code needs
// (its event loop, timers and threads), then Google Benchmark's own flags and runs. A benchmark that
// needs a window platform gets the offscreen one unless QT_QPA_PLATFORM names another, so that each
// runs on a machine with no display.

#include <benchmark/benchmark.h>

#include <QtGlobal>

namespace qlm::bench {

template <typename Application>
int runBenchmarksIn(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  Application app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace qlm::bench
