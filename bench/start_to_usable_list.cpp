// Start to a usable list of the real program, with 100 000 tracks: from the start of the host to
// its track list showing its rows and the process falling quiet (under 3 % of a core for 300 ms,
// as bench/peers/peer_bench.py judges a peer), beside its first frame, in one run. On a virtual X
// server with the renderer left for the program to choose, as a desktop starts it, and offscreen
// with Qt Quick's software renderer; an unmeasured first start leaves the OpenGL driver's answer in
// the cache folder, as a user's first start does.
//
// Each iteration is one start; its time is the usable list's. Counters, each the median of the
// iterations: usable_ms, first_frame_ms and rows_shown_ms (when the list first held its rows).
// QLM_BENCH_PROGRAM_DIR starts another build, so that a before and an after can alternate on a
// loaded machine.

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "bench_library.h"
#include "player_process.h"
#include "qt_benchmark_main.h"

namespace {

constexpr double kQuietWindowS = 0.3;
constexpr double kQuietShare = 0.03;

struct StartFigures {
  double firstFrameS = -1;
  double rowsShownS = -1;  // -1 when the library is empty
  double usableS = -1;
};

double medianOf(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

/// Starts the host with `env` and follows it until its list is usable; none (with the output's end
/// in `failure`) when it showed no frame, no rows or never fell quiet.
std::optional<StartFigures> startToUsableList(const QProcessEnvironment& env, bool expectRows,
                                              std::string& failure) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::MergedChannels);
  qlm::bench::endWithTheBenchmark(process);
  QElapsedTimer clock;
  clock.start();
  process.start(qlm::bench::PlayerProcess::programDir() + QStringLiteral("/quilmera"), {});
  process.waitForStarted();
  StartFigures figures;
  QByteArray output;
  // (seconds since the start, CPU seconds of the process), the quiet window's samples.
  std::vector<std::pair<double, double>> samples;
  const QDeadlineTimer deadline(60000);
  while (!deadline.hasExpired() && process.state() == QProcess::Running) {
    process.waitForReadyRead(10);
    output += process.readAll();
    const double now = clock.nsecsElapsed() / 1e9;
    if (figures.firstFrameS < 0 && output.contains("first frame drawn")) figures.firstFrameS = now;
    if (figures.rowsShownS < 0 && output.contains("track list: showing")) figures.rowsShownS = now;
    const bool shown = figures.firstFrameS >= 0 && (!expectRows || figures.rowsShownS >= 0);
    samples.emplace_back(now, qlm::bench::cpuSecondsOf(process.processId()));
    // The first moment after which the process used under kQuietShare of a core for the window.
    while (samples.size() > 1 && samples.back().first - samples[1].first >= kQuietWindowS)
      samples.erase(samples.begin());
    const auto [t0, c0] = samples.front();
    const auto [t1, c1] = samples.back();
    if (shown && t1 - t0 >= kQuietWindowS && c1 - c0 < kQuietShare * (t1 - t0)) {
      figures.usableS = std::max(t0, expectRows ? figures.rowsShownS : figures.firstFrameS);
      break;
    }
  }
  process.kill();
  process.waitForFinished();
  if (figures.usableS < 0) {
    failure = "no usable list: " + output.right(400).toStdString();
    return std::nullopt;
  }
  return figures;
}

void runToUsableList(benchmark::State& state, int tracks, bool onDisplay) {
  const auto data = qlm::bench::libraryWith(tracks);
  std::optional<qlm::bench::VirtualDisplay> display;
  if (onDisplay) display.emplace();
  const QProcessEnvironment env = qlm::bench::startEnvironment(data->path(), display ? &*display : nullptr);
  std::string failure;
  if (!startToUsableList(env, tracks > 0, failure)) {  // the unmeasured first start
    state.SkipWithError(failure.c_str());
    return;
  }
  std::vector<double> usable, firstFrame, rowsShown;
  for (auto _ : state) {
    const std::optional<StartFigures> figures = startToUsableList(env, tracks > 0, failure);
    if (!figures) {
      state.SkipWithError(failure.c_str());
      return;
    }
    usable.push_back(figures->usableS);
    firstFrame.push_back(figures->firstFrameS);
    rowsShown.push_back(figures->rowsShownS);
    state.SetIterationTime(figures->usableS);
  }
  state.counters["usable_ms"] = medianOf(usable) * 1000;
  state.counters["first_frame_ms"] = medianOf(firstFrame) * 1000;
  state.counters["rows_shown_ms"] = medianOf(rowsShown) * 1000;
}

void BM_UsableList100kTracks(benchmark::State& state) { runToUsableList(state, 100000, false); }
void BM_UsableList100kTracksOnDisplay(benchmark::State& state) { runToUsableList(state, 100000, true); }
BENCHMARK(BM_UsableList100kTracks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UsableList100kTracksOnDisplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv); }
