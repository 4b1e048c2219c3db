// The import's figures: importing a folder of generated songs (every accepted format, 1 to 5 MB
// each, tagged with covers) against the floor of copying the same folder with `cp -r` plus a bare
// TagLib read of every file, both in this run; and the peak resident memory of the import, for a
// quarter of the files and then for all of them.
//
// The songs are generated here (ffmpeg, then mutagen through tests/support/tag_fixture.py) into a
// temporary folder that is removed at the end. QLM_BENCH_IMPORT_FILES sets their number (2000).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <taglib/fileref.h>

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
#include "core/utils/clock.h"
#include "features/library/artwork_store.h"
#include "features/library/scan/duration_prober.h"
#include "features/library/scan/scan_service.h"
#include "qt_benchmark_main.h"
#include "shared/notices/notice_service.h"
#include "support/source_dir.h"

namespace {

using qlm::bench::fillFolder;
using qlm::bench::makeBaseFiles;
using qlm::bench::run;
using qlm::bench::settleDisk;

double seconds(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

double copyAndTagLibFloor(const QString& folder, const QString& target) {
  QElapsedTimer t;
  t.start();
  if (!run("cp", {"-r", folder, target})) return -1;
  for (const QString& name : QDir(folder).entryList(QDir::Files)) {
    const TagLib::FileRef ref(QFile::encodeName(QDir(folder).filePath(name)).constData());
    if (!ref.isNull() && ref.tag()) benchmark::DoNotOptimize(ref.tag()->title().size());
  }
  return seconds(t);
}

/// Imports `folder` into a fresh library under `root`; returns the wall time.
double importFolder(const QString& folder, const QString& root, int expected) {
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
  qlm::ScanService scan(*storage, *db, *artwork, notices, prober);
  QElapsedTimer t;
  t.start();
  QCoro::waitFor(scan.scanPaths({folder}, "folder"));
  const double elapsed = seconds(t);
  if (tracks.all()->size() != expected) return -1;
  QCoro::waitFor(prober.close());
  return elapsed;
}

/// Only the song storage's part of the import: storing every file of `folder` in the import's
/// batches, one batch after the other.
double storeOnly(const QString& folder, const QString& root) {
  auto storage = std::make_shared<qlm::AppStorage>(root);
  QStringList files;
  for (const QString& name : QDir(folder).entryList(QDir::Files)) files << QDir(folder).filePath(name);
  QElapsedTimer t;
  t.start();
  for (qsizetype start = 0; start < files.size(); start += qlm::ScanService::batchSize) {
    auto storing = storage->addAll(files.mid(start, qlm::ScanService::batchSize));
    QCoro::waitFor(storing);
  }
  return seconds(t);
}

double peakResidentMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

void BM_ImportVersusCopyFloor(benchmark::State& state) {
  const int count = qEnvironmentVariableIsSet("QLM_BENCH_IMPORT_FILES")
                        ? qEnvironmentVariableIntValue("QLM_BENCH_IMPORT_FILES")
                        : 2000;
  QTemporaryDir work;
  QFile cover(work.filePath("cover.jpg"));
  cover.open(QIODevice::WriteOnly);
  cover.write(QByteArray(120 * 1024, '\x5a'));  // a cover-sized picture; the store keeps bytes as they are
  cover.close();
  QDir().mkpath(work.filePath("bases"));
  const QStringList bases = makeBaseFiles(work.filePath("bases"), cover.fileName());
  const QString all = work.filePath("songs"), quarter = work.filePath("quarter");
  if (bases.isEmpty() || !fillFolder(all, bases, count) || !fillFolder(quarter, bases, count / 4)) {
    state.SkipWithError("could not generate the songs");
    return;
  }
  run("sh", {"-c", "cat \"$0\"/* > /dev/null", all});  // both measurements start from a warm cache
  for (auto _ : state) {
    settleDisk();
    const double quarterImport = importFolder(quarter, work.filePath("lib-quarter"), count / 4);
    const double rssQuarter = peakResidentMb();
    settleDisk();
    const double floor = copyAndTagLibFloor(all, work.filePath("copied"));
    settleDisk();
    const double import = importFolder(all, work.filePath("lib-all"), count);
    settleDisk();
    const double stored = storeOnly(all, work.filePath("store-only"));
    if (quarterImport < 0 || floor < 0 || import < 0) {
      state.SkipWithError("an import or the copy failed");
      return;
    }
    state.SetIterationTime(import);
    state.counters["files"] = count;
    state.counters["floor_s"] = floor;
    state.counters["import_s"] = import;
    state.counters["import_over_floor"] = import / floor;
    state.counters["store_only_s"] = stored;
    state.counters["peak_rss_quarter_mb"] = rssQuarter;
    state.counters["peak_rss_all_mb"] = peakResidentMb();
  }
}
BENCHMARK(BM_ImportVersusCopyFloor)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv); }
