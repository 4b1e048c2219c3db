// The import's figures: importing a folder of generated songs (every accepted format, tagged with
// covers) until it is on disk, against the floor of the same songs copied with `cp -r`, flushed
// with `sync` and each read once by bare TagLib, in the same run; and the peak resident memory of
// the import. Two sizes: 1 000 songs of 1 to 5 MB, and 10 000 small songs of 64 to 256 kB. Both
// timings end with `sync`, so neither leaves writes for the kernel to do after it; the import's
// part of that sync is what it left unflushed. The run fails (an error, no figures) when the
// library did not get a track and a stored song for every file.
//
// The songs are generated here (ffmpeg, then mutagen through tests/support/tag_fixture.py) into a
// temporary folder that is removed at the end. QLM_BENCH_IMPORT_FILES replaces both sizes' number
// of songs.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "bench_songs.h"
#include "core/db/track_repository.h"
#include "core/storage/app_storage.h"
#include "core/telemetry/analytics.h"
#include "core/utils/clock.h"
#include "features/library/artwork_store.h"
#include "features/library/scan/duration_prober.h"
#include "features/library/scan/scan_service.h"
#include "qt_benchmark_main.h"
#include "shared/notices/notice_service.h"
#include "support/source_dir.h"

namespace {

using qlm::bench::copyAndTagLibFloor;
using qlm::bench::makeImportSongs;
using qlm::bench::positiveFromEnv;
using qlm::bench::run;
using qlm::bench::settleDisk;

double seconds(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

struct Import {
  double seconds = -1;
  QString failure;  // why the library did not get every file; empty when it did
};

/// Imports `folder` into a fresh library under `root` and syncs; the wall time of both.
Import importFolder(const QString& folder, const QString& root, int expected) {
  qputenv("APPDATA", (root + "/roaming").toUtf8());
  qputenv("LOCALAPPDATA", (root + "/local").toUtf8());
  const qlm::AppFolders folders = qlm::AppFolders::fromEnvironment();
  auto db = qlm::openAppRealm(folders.supportDir());
  auto storage = qlm::AppStorage::open(folders);
  auto artwork = QCoro::waitFor(qlm::ArtworkStore::open(folders.supportDir() + "/artwork"));
  qlm::NoticeService notices;
  qlm::TrackRepository tracks(*db);
  qlm::SystemClock clock;
  qlm::DurationProber prober(tracks, clock, [&](const QString& p) { return storage->resolve(p); });
  qlm::Analytics analytics{qlm::TelemetryConfig{}};
  qlm::ScanService scan(*storage, *db, *artwork, notices, prober, analytics);
  QElapsedTimer t;
  t.start();
  QCoro::waitFor(scan.scanPaths({folder}, "folder"));
  Import import;
  if (run("sync", {})) import.seconds = seconds(t);
  const qsizetype recorded = tracks.all()->size();
  const qsizetype stored = QDir(storage->songsDir()).entryList(QDir::Files).size();
  import.failure = qlm::bench::missingSongs(recorded, stored, expected);
  QCoro::waitFor(prober.close());
  return import;
}

/// Only the song storage's part of the import: storing every file of `folder` as the import
/// hands them to the storage (one batch, then stores sized by ScanService::storeChunkAt), one
/// store after the other.
double storeOnly(const QString& folder, const QString& root) {
  auto storage = std::make_shared<qlm::AppStorage>(root);
  QStringList files;
  QList<qint64> sizes;
  for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
    files << file.filePath();
    sizes << file.size();
  }
  QElapsedTimer t;
  t.start();
  for (int start = 0; start < files.size();) {
    const int size = qlm::ScanService::storeChunkAt(sizes, start);
    auto storing = storage->addAll(files.mid(start, size));
    QCoro::waitFor(storing);
    start += size;
  }
  return seconds(t);
}

/// A field of /proc/self/status ("VmRSS", "VmHWM") in MB.
double statusMb(const QByteArray& field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field + ':'))
      return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024;
  return 0;
}

/// Starts the peak resident memory (VmHWM) anew from what the process holds now.
void resetPeakResident() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

void BM_ImportVersusCopyFloor(benchmark::State& state) {
  const bool small = state.range(0) > 1000;
  const int count = positiveFromEnv("QLM_BENCH_IMPORT_FILES", static_cast<int>(state.range(0)));
  QTemporaryDir work;
  const QString all = work.filePath("songs");
  if (!makeImportSongs(all, work.filePath("bases"), count, small)) {
    state.SkipWithError("could not generate the songs");
    return;
  }
  for (auto _ : state) {
    settleDisk();
    const double floor = copyAndTagLibFloor(all, work.filePath("copied"));
    settleDisk();
    const double rssBefore = statusMb("VmRSS");
    resetPeakResident();
    const Import import = importFolder(all, work.filePath("library"), count);
    const double rssPeak = statusMb("VmHWM");
    settleDisk();
    const double stored = storeOnly(all, work.filePath("store-only"));
    if (!qlm::bench::reportImportAgainstFloor(state, count, floor, import.seconds, import.failure)) return;
    state.counters["store_only_s"] = stored;
    state.counters["rss_before_mb"] = rssBefore;
    state.counters["peak_rss_mb"] = rssPeak;
  }
}
BENCHMARK(BM_ImportVersusCopyFloor)
    ->ArgName("files")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv); }
