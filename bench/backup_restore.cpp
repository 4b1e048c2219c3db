// Backup and restore of a whole library, each against Info-ZIP on the same files in the same run:
//
//  BM_BackupVersusInfoZip: QLM_BENCH_LIBRARY_SONGS generated songs of QLM_BENCH_LIBRARY_MB
//  megabytes (2 000 x 3 by default, about 6 GB) in a library, backed up by the backup service
//  against `zip -0 -e -P` of the same song files; the time ratio and the peak resident memory.
//  BM_RestoreVersusUnzip: that backup restored into a fresh data folder against `unzip -P` of it;
//  the import floor of bench_import_pipeline is added to the budget by whoever reads the figures.
//  BM_RestoreStall: a backup of QLM_BENCH_RESTORE_TRACKS small songs (100 000 by default), each
//  with a lyrics record, restored into an empty library and then once more over the library it
//  made, while the library's track lists follow as the screens' do; the UI thread's longest stall
//  during each restore and until the lists show its tracks, and the most processor time it took in
//  one turn (4 ms timer, see stall_monitor.h; QLM_BENCH_TURNS prints what each long turn was made
//  of).
//
// Everything is generated in a temporary folder (QLM_BENCH_DIR, else the system's) and removed.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <random>

#include "core/db/library_database.h"
#include "core/db/track_queries.h"
#include "core/db/track_repository.h"
#include "core/lyrics/lyrics_store.h"
#include "core/lyrics/stored_lyrics_json.h"
#include "core/storage/app_storage.h"
#include "features/backup/backup_service.h"
#include "features/backup/zip/backup_password.h"
#include "features/library/artwork_store.h"
#include "features/library/library_tracks.h"
#include "features/library/scan/scanned_track.h"
#include "features/library/track_source.h"
#include "qt_benchmark_main.h"
#include "stall_monitor.h"
#include "turn_profile.h"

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
  std::shared_ptr<qlm::LyricsStore> lyrics;
  qlm::SystemClock clock;
  std::unique_ptr<qlm::BackupService> service;

  explicit Library(const QString& folder) : root(folder) {
    qputenv("APPDATA", (folder + "/roaming").toUtf8());
    qputenv("LOCALAPPDATA", (folder + "/local").toUtf8());
    const qlm::AppFolders folders = qlm::AppFolders::fromEnvironment();
    storage = qlm::AppStorage::open(folders);
    db = qlm::openAppRealm(folders.supportDir());
    artwork = await(qlm::ArtworkStore::open(folders.supportDir() + "/artwork"));
    lyrics = qlm::LyricsStore::open(folders.supportDir());
    service = std::make_unique<qlm::BackupService>(
        *db, *artwork, qlm::BackupLyrics(lyrics), *storage,
        [](QStringList paths) { return qlm::readTagsOf(std::move(paths)); },
        &qlm::BackupService::templateFromAssets, clock);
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

/// `count` songs of 2 KiB with their tracks, and a lyrics record for each, written straight into
/// the folders.
bool fillSmallLibrary(Library& library, int count) {
  std::mt19937_64 random(7);
  QByteArray song(2048, '\0');
  qlm::StoredLyrics record;
  record.text = QStringLiteral("[00:01.00] la la la\n[00:05.00] la la");
  record.updatedAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
  const QByteArray lyricsBytes = qlm::encodeStoredLyrics(record);
  return library.db->write("bench", [&] {
    for (int i = 0; i < count; ++i) {
      for (qsizetype at = 0; at + 8 <= song.size(); at += 8) {
        const quint64 value = random();
        memcpy(song.data() + at, &value, 8);
      }
      const QString name = QString("song_%1.mp3").arg(i, 6, 10, QChar('0'));
      QFile file(library.storage->songsDir() + "/" + name);
      if (!file.open(QIODevice::WriteOnly) || file.write(song) != song.size()) return false;
      qlm::Track track;
      track.id = QString("track-%1").arg(i);
      track.filePath = "/songs/" + name;
      track.title = QString("Song %1").arg(i * 7919 % count);
      track.artist = QString("Artist %1").arg(i % 997);
      track.album = QString("Album %1").arg(i % 4999);
      track.durationMs = 180000 + i % 60000;
      track.sizeBytes = song.size();
      track.addedAt = 1700000000 + i;
      track.isFavorite = i % 10 == 0;
      qlm::track_queries::insert(library.db->connection(), track);
      QFile lyrics(library.lyrics->directory() + "/" + qlm::LyricsStore::recordName(track.id));
      if (!lyrics.open(QIODevice::WriteOnly) || lyrics.write(lyricsBytes) != lyricsBytes.size()) return false;
    }
    return true;
  });
}

/// The library's track lists as the screens hold them: all tracks, favourites, recently added.
struct WatchedLists {
  std::shared_ptr<qlm::TrackRepository> repo;
  qlm::SystemClock clock;
  std::vector<std::unique_ptr<qlm::LibraryTracks>> lists;
  int changes = 0;  ///< of the list of all tracks

  explicit WatchedLists(qlm::LibraryDatabase& db) : repo(std::make_shared<qlm::TrackRepository>(db)) {
    lists.push_back(std::make_unique<qlm::LibraryTracks>(
        repo, clock, [](const qlm::TrackRepository& r) { return r.all(); }));
    lists.push_back(std::make_unique<qlm::LibraryTracks>(
        repo, clock, [](const qlm::TrackRepository& r) { return r.favorites(); }));
    lists.push_back(std::make_unique<qlm::LibraryTracks>(
        repo, clock, [](const qlm::TrackRepository& r) { return r.recentlyAdded(); }));
    QObject::connect(lists.front().get(), &qlm::TrackSource::changed, [this] { ++changes; });
  }
  /// Runs the event loop until the list of all tracks has changed since `changesBefore` and shows
  /// `count` tracks, then one second more for what follows; false after two minutes.
  bool waitForAll(int count, int changesBefore) const {
    QElapsedTimer waited;
    waited.start();
    while (changes == changesBefore || lists.front()->loading() || lists.front()->tracks().size() != count) {
      if (waited.elapsed() > 120000) return false;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return true;
  }
};

void BM_RestoreStall(benchmark::State& state) {
  const int count = envInt("QLM_BENCH_RESTORE_TRACKS", 100000);
  QTemporaryDir work(benchRoot() + "/qlm-bench-XXXXXX");
  const QString archive = work.filePath("library.qlm");
  {
    Library source(work.filePath("source"));
    if (!fillSmallLibrary(source, count)) return state.SkipWithError("could not generate the songs");
    if (await(source.service->createBackup(archive, {})) != count)
      return state.SkipWithError("backup failed");
  }
  for (auto _ : state) {
    Library target(work.filePath("target"));
    WatchedLists watched(*target.db);
    if (!watched.waitForAll(0, 0)) return state.SkipWithError("the lists did not load");
    qlm::bench::StallMonitor stalls;
    const auto restoreOnce = [&](double& seconds, double& busiestMs) {
      QElapsedTimer took;
      took.start();
      const int changesBefore = watched.changes;
      stalls.start();
      const bool restored = await(target.service->restore(archive, {})).restoredTracks == count;
      const bool shown = restored && watched.waitForAll(count, changesBefore);
      seconds = took.nsecsElapsed() / 1e9;
      const double stallMs = stalls.stopMs();
      busiestMs = stalls.busiestMs();
      return shown ? stallMs : -1.0;
    };
    double intoEmptyS = 0;
    double overFullS = 0;
    double intoEmptyBusiest = 0;
    double overFullBusiest = 0;
    const double intoEmpty = restoreOnce(intoEmptyS, intoEmptyBusiest);
    const double overFull = restoreOnce(overFullS, overFullBusiest);
    if (intoEmpty < 0 || overFull < 0) return state.SkipWithError("a restore failed");
    state.SetIterationTime(intoEmptyS + overFullS);
    state.counters["tracks"] = count;
    state.counters["restore_s"] = intoEmptyS;
    state.counters["restore_over_full_s"] = overFullS;
    state.counters["ui_stall_ms"] = intoEmpty;
    state.counters["ui_stall_over_full_ms"] = overFull;
    state.counters["ui_busiest_turn_ms"] = intoEmptyBusiest;
    state.counters["ui_busiest_turn_over_full_ms"] = overFullBusiest;
  }
}
BENCHMARK(BM_RestoreStall)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<qlm::bench::TurnProfile>(argc, argv); }
