// Backup and restore of a whole library, each against Info-ZIP on the same files in the same run:
//
//  BM_BackupVersusInfoZip: QLM_BENCH_LIBRARY_SONGS generated songs of QLM_BENCH_LIBRARY_MB
//  megabytes (2 000 x 3 by default, about 6 GB) in a library, backed up by the backup service
//  against `zip -0 -e -P` of the same song files; the time ratio and the peak resident memory.
//  BM_RestoreVersusUnzip: that backup restored into a fresh data folder against `unzip -P` of it;
//  the import floor of bench_import_pipeline is added to the budget by whoever reads the figures.
//
// Everything is generated in a temporary folder (QLM_BENCH_DIR, else the system's) and removed.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <random>

#include "core/db/library_database.h"
#include "core/db/track_queries.h"
#include "core/lyrics/lyrics_store.h"
#include "core/storage/app_storage.h"
#include "features/backup/backup_password.h"
#include "features/backup/backup_service.h"
#include "features/library/artwork_store.h"
#include "features/library/scan/scanned_track.h"
#include "qt_benchmark_main.h"

namespace {

int run(const QString& program, const QStringList& args, const QString& workingDir = {}) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.setStandardOutputFile(QProcess::nullDevice());
  if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
  p.start(program, args);
  return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

int envInt(const char* name, int fallback) {
  return qEnvironmentVariableIsSet(name) ? qEnvironmentVariableIntValue(name) : fallback;
}

template <class T>
T await(qlm::Task<T>&& task) {
  std::optional<T> result;
  std::exception_ptr error;
  QEventLoop loop;
  auto driver = [&]() -> qlm::Task<> {
    try {
      result = co_await task;
    } catch (...) {
      error = std::current_exception();
    }
    loop.quit();
  };
  auto running = driver();
  if (!result && !error) loop.exec();
  if (error) std::rethrow_exception(error);
  return std::move(*result);
}

double peakResidentMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// A data folder of its own with the library's stores and the backup service over them.
struct Library {
  QString root;
  std::shared_ptr<qlm::AppStorage> storage;
  std::shared_ptr<qlm::LibraryDatabase> db;
  std::shared_ptr<qlm::ArtworkStore> artwork;
  std::unique_ptr<qlm::BackupService> service;

  explicit Library(const QString& folder) : root(folder) {
    qputenv("APPDATA", (folder + "/roaming").toUtf8());
    qputenv("LOCALAPPDATA", (folder + "/local").toUtf8());
    const qlm::AppFolders folders = qlm::AppFolders::fromEnvironment();
    storage = qlm::AppStorage::open(folders);
    db = qlm::openAppRealm(folders.supportDir());
    artwork = await(qlm::ArtworkStore::open(folders.supportDir() + "/artwork"));
    service = std::make_unique<qlm::BackupService>(
        *db, *artwork, qlm::BackupLyrics(qlm::LyricsStore::open(folders.supportDir())), *storage,
        [](QStringList paths) { return qlm::readTagsOf(std::move(paths)); },
        &qlm::BackupService::templateFromAssets);
  }
};

/// Songs of random bytes (songs do not compress) in the song folder, each with its track.
bool fillLibrary(Library& library, int count, qint64 bytes) {
  std::mt19937_64 random(42);
  QByteArray buffer(bytes, '\0');
  library.db->write("bench", [&] {
    for (int i = 0; i < count; ++i) {
      for (qsizetype at = 0; at + 8 <= buffer.size(); at += 8) {
        const quint64 value = random();
        memcpy(buffer.data() + at, &value, 8);
      }
      const QString name = QString("song_%1.mp3").arg(i, 5, 10, QChar('0'));
      QFile file(library.storage->songsDir() + "/" + name);
      if (!file.open(QIODevice::WriteOnly) || file.write(buffer) != buffer.size()) return false;
      qlm::Track track;
      track.id = QString("track-%1").arg(i);
      track.filePath = "/songs/" + name;
      track.title = name;
      track.durationMs = 180000;
      track.sizeBytes = bytes;
      qlm::track_queries::insert(library.db->connection(), track);
    }
    return true;
  });
  return true;
}

double secondsOf(const std::function<bool()>& work) {
  QElapsedTimer t;
  t.start();
  return work() ? t.nsecsElapsed() / 1e9 : -1;
}

QString benchRoot() { return qEnvironmentVariable("QLM_BENCH_DIR", QDir::tempPath()); }

void BM_BackupAndRestoreVersusInfoZip(benchmark::State& state) {
  const int count = envInt("QLM_BENCH_LIBRARY_SONGS", 2000);
  const qint64 bytes = qint64(envInt("QLM_BENCH_LIBRARY_MB", 3)) * 1024 * 1024;
  QTemporaryDir work(benchRoot() + "/qlm-bench-XXXXXX");
  Library source(work.filePath("source"));
  if (!fillLibrary(source, count, bytes)) return state.SkipWithError("could not generate the songs");
  const QString password = QString::fromLatin1(qlm::backupPassword());
  for (auto _ : state) {
    run("sync", {});
    const QString infoZipArchive = work.filePath("infozip.zip");
    const double infoZip = secondsOf([&] {
      return run("zip", {"-0", "-e", "-q", "-r", "-P", password, infoZipArchive, "."},
                 source.storage->songsDir()) == 0 &&
             run("sync", {infoZipArchive}) == 0;
    });
    QFile::remove(infoZipArchive);
    run("sync", {});
    const QString archive = work.filePath("library.qlm");
    const double rssBeforeBackup = peakResidentMb();
    const double backup =
        secondsOf([&] { return await(source.service->createBackup(archive, {})) == count; });
    const double rssAfterBackup = peakResidentMb();

    run("sync", {});
    const double unzip = secondsOf([&] {
      return run("unzip", {"-q", "-P", password, archive, "-d", work.filePath("unzipped")}) == 0 &&
             run("sync", {}) == 0;
    });
    QDir(work.filePath("unzipped")).removeRecursively();
    run("sync", {});
    Library target(work.filePath("target"));
    const double restore = secondsOf([&] {
      return await(target.service->restore(archive, {})).restoredTracks == count && run("sync", {}) == 0;
    });
    if (infoZip < 0 || backup < 0 || unzip < 0 || restore < 0) return state.SkipWithError("a step failed");
    state.SetIterationTime(backup + restore);
    state.counters["songs"] = count;
    state.counters["infozip_s"] = infoZip;
    state.counters["backup_s"] = backup;
    state.counters["backup_over_infozip"] = backup / infoZip;
    state.counters["unzip_s"] = unzip;
    state.counters["restore_s"] = restore;
    state.counters["restore_over_unzip"] = restore / unzip;
    state.counters["peak_rss_before_mb"] = rssBeforeBackup;
    state.counters["peak_rss_backup_mb"] = rssAfterBackup;
    state.counters["peak_rss_mb"] = peakResidentMb();
  }
}
BENCHMARK(BM_BackupAndRestoreVersusInfoZip)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv); }
