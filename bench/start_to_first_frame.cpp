// Start to first frame of the real program, with an empty library and with 100 000 tracks, in
// one run. Each iteration starts the host offscreen with its own data folders and stops it when it
// reports its first frame.

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include "bench_library.h"
#include "qt_benchmark_main.h"

namespace {

void runToFirstFrame(benchmark::State& state, int tracks) {
  const auto data = qlm::bench::libraryWith(tracks);
  const QString host = QCoreApplication::applicationDirPath() + QStringLiteral("/quilmera");
  for (auto _ : state) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("APPDATA", data->filePath("roaming"));
    env.insert("LOCALAPPDATA", data->filePath("local"));
    // A player of its own, not a second start that hands over to one running elsewhere.
    env.insert("XDG_RUNTIME_DIR", data->path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_QUICK_BACKEND", "software");
    env.insert("QLM_AUDIO_OUTPUT", "null");
    env.insert("QT_LOGGING_RULES", "qlm.host.info=true");
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(host, {});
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
      state.SkipWithError(("no first frame: " + output.right(400).toStdString()).c_str());
      return;
    }
    state.SetIterationTime(seconds);
  }
}

void BM_StartEmptyLibrary(benchmark::State& state) { runToFirstFrame(state, 0); }
void BM_Start100kTracks(benchmark::State& state) { runToFirstFrame(state, 100000); }
BENCHMARK(BM_StartEmptyLibrary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Start100kTracks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv); }
