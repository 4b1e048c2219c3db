#pragma once
// The main function every benchmark binary shares: the Qt application object the measured code needs
// (its event loop, timers and threads), then Google Benchmark's own flags and runs. A benchmark that
// needs a window platform gets the offscreen one unless QT_QPA_PLATFORM names another, so that each
// runs on a machine with no display. A run that measured nothing (it ended with SkipWithError)
// makes the binary fail, with the reasons repeated at the end of its output.

#include <benchmark/benchmark.h>

#include <QtGlobal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qlm::bench {

/// The console's report, noting every run that ended with an error in place of a figure.
class FailureNotingReporter final : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context& context) override { return console_->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.error_occurred) failures_.push_back(run.benchmark_name() + ": " + run.error_message);
    console_->ReportRuns(runs);
  }
  void Finalize() override { console_->Finalize(); }
  const std::vector<std::string>& failures() const { return failures_; }

 private:
  std::unique_ptr<benchmark::BenchmarkReporter> console_{benchmark::CreateDefaultDisplayReporter()};
  std::vector<std::string> failures_;
};

/// Runs the benchmarks that the command line selects; 0 when each printed its figures, 1 (with
/// the reasons on stderr) when one measured nothing.
inline int runSelectedBenchmarks() {
  FailureNotingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.failures().empty()) return 0;
  std::fprintf(stderr, "FAILED: %zu benchmark(s) measured nothing:\n", reporter.failures().size());
  for (const std::string& failure : reporter.failures()) std::fprintf(stderr, "  %s\n", failure.c_str());
  return 1;
}

template <typename Application>
int runBenchmarksIn(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  Application app(argc, argv);
  benchmark::Initialize(&argc, argv);
  return runSelectedBenchmarks();
}

}  // namespace qlm::bench
