// Start to first frame of the real program, with an empty library and with 100 000 tracks, in
// one run. Each iteration starts the host offscreen with its own data folders and stops it when it
// reports its first frame.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "core/db/library_database.h"
#include "core/db/track_queries.h"
#include "qt_benchmark_main.h"

namespace {

// A data folder whose library holds `tracks` tracks.
std::unique_ptr<QTemporaryDir> libraryWith(int tracks) {
  auto dir = std::make_unique<QTemporaryDir>();
  const QString support = dir->filePath("roaming/com.tessaran/Quilmera");
  QDir().mkpath(support);
  QDir().mkpath(dir->filePath("local"));
  auto db = qlm::openAppRealm(support);
  db->write(QStringLiteral("bench tracks"), [&] {
    for (int i = 0; i < tracks; ++i) {
      qlm::Track t;
      t.id = QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
      t.title = QStringLiteral("Song %1").arg(i * 7919 % tracks);
      t.artist = QStringLiteral("Artist %1").arg(i % 997);
      t.album = QStringLiteral("Album %1").arg(i % 4999);
      t.filePath = QStringLiteral("/songs/track %1.mp3").arg(i);
      t.durationMs = 180000 + i % 60000;
      t.addedAt = 1700000000 + i;
      qlm::track_queries::insert(db->connection(), t);
    }
  });
  return dir;
}

void runToFirstFrame(benchmark::State& state, int tracks) {
  const auto data = libraryWith(tracks);
  const QString host = QCoreApplication::applicationDirPath() + QStringLiteral("/quilmera");
  for (auto _ : state) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("APPDATA", data->filePath("roaming"));
    env.insert("LOCALAPPDATA", data->filePath("local"));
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

int main(int argc, char** argv) {
  return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv);
}
