// Start to first frame of the real program, with an empty library and with 100 000 tracks, in
// one run. Each iteration starts the host with its own data folders and stops it when it reports
// its first frame. Two ways of starting:
//
// - offscreen, with Qt Quick's software renderer named by QT_QUICK_BACKEND: the program does not
//   choose its renderer;
// - on a virtual X server with the renderer left for the program to choose, as a desktop starts
//   it: the OpenGL driver (Mesa's llvmpipe here) is asked, or its answer is remembered from an
//   earlier start. An unmeasured first start of each benchmark leaves that answer in the cache
//   folder, as the first start of a user's does; its time is the counter first_start_ms.

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <optional>

#include "bench_library.h"
#include "player_process.h"
#include "qt_benchmark_main.h"

namespace {

/// Seconds from the start of the host to its first frame; none (with the output's end in
/// `failure`) when it drew none.
std::optional<double> startToFirstFrame(const QProcessEnvironment& env, std::string& failure) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::MergedChannels);
  qlm::bench::endWithTheBenchmark(process);
  QElapsedTimer clock;
  clock.start();
  process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quilmera"), {});
  QByteArray output;
  bool drawn = false;
  while (!drawn && process.waitForReadyRead(20000)) {
    output += process.readAll();
    drawn = output.contains("first frame drawn");
  }
  const double seconds = clock.nsecsElapsed() / 1e9;
  process.kill();
  process.waitForFinished();
  if (!drawn) {
    failure = "no first frame: " + output.right(400).toStdString();
    return std::nullopt;
  }
  return seconds;
}

void runToFirstFrame(benchmark::State& state, int tracks, bool onDisplay) {
  const auto data = qlm::bench::libraryWith(tracks);
  std::optional<qlm::bench::VirtualDisplay> display;
  if (onDisplay) display.emplace();
  const QProcessEnvironment env = qlm::bench::startEnvironment(data->path(), display ? &*display : nullptr);
  std::string failure;
  const std::optional<double> first = startToFirstFrame(env, failure);
  if (!first) {
    state.SkipWithError(failure.c_str());
    return;
  }
  for (auto _ : state) {
    const std::optional<double> seconds = startToFirstFrame(env, failure);
    if (!seconds) {
      state.SkipWithError(failure.c_str());
      return;
    }
    state.SetIterationTime(*seconds);
  }
  state.counters["first_start_ms"] = *first * 1000;
}

void BM_StartEmptyLibrary(benchmark::State& state) { runToFirstFrame(state, 0, false); }
void BM_Start100kTracks(benchmark::State& state) { runToFirstFrame(state, 100000, false); }
void BM_StartEmptyLibraryOnDisplay(benchmark::State& state) { runToFirstFrame(state, 0, true); }
void BM_Start100kTracksOnDisplay(benchmark::State& state) { runToFirstFrame(state, 100000, true); }
BENCHMARK(BM_StartEmptyLibrary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Start100kTracks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartEmptyLibraryOnDisplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Start100kTracksOnDisplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv); }
