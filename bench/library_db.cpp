// The library database's figures, each measured against a baseline in the same run:
// - loading 100 000 tracks into the track cache versus a bare sqlite3_step loop over the table
//   (BM_TrackCacheLoad / BM_BareStepLoop: the ratio should stay at or below 2);
// - notifications: 1 000 saved progress positions fire no list notification, 10 000 inserts in
//   10 000 transactions within one event-loop turn fire one (counters "listNotifications").
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "core/db/library_database.h"
#include "core/db/track_queries.h"
#include "core/db/track_repository.h"
#include "qt_benchmark_main.h"

namespace {

constexpr int kLibrarySize = 100000;

qlm::Track benchTrack(int i) {
  const QString n = QString::number(i);
  return qlm::Track{
      .id = QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QChar('0')),
      .filePath = QStringLiteral("/songs/Artist %1 - Song title number %2.mp3").arg(i % 500).arg(n),
      .title = QStringLiteral("Song title number ") + n,
      .artist = QStringLiteral("Artist ") + QString::number(i % 500),
      .album = QStringLiteral("Album ") + QString::number(i % 5000),
      .genre = QStringLiteral("Genre ") + QString::number(i % 20),
      .trackNumber = i % 12 + 1,
      .durationMs = 180000 + i,
      .sizeBytes = 5000000 + i,
      .modifiedAt = 1700000000 + i,
      .addedAt = 1700000000 + i,
      .artworkId = QStringLiteral("%1").arg(i % 5000, 40, 16, QChar('a')),
      .searchText = QStringLiteral("song title number %1 artist %2").arg(n).arg(i % 500)};
}

// One library of 100 000 tracks, written once per run.
struct BigLibrary {
  QTemporaryDir dir;
  std::shared_ptr<qlm::LibraryDatabase> db;
  BigLibrary() : db(qlm::openAppRealm(dir.path())) {
    db->write("fill", [&] {
      for (int i = 0; i < kLibrarySize; ++i) qlm::track_queries::insert(db->connection(), benchTrack(i));
    });
  }
  static BigLibrary& get() {
    static BigLibrary library;
    return library;
  }
};

void BM_BareStepLoop(benchmark::State& state) {
  sqlite3* db = BigLibrary::get().db->connection().handle();
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM Track", -1, &stmt, nullptr);
  for (auto _ : state) {
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) ++rows;
    sqlite3_reset(stmt);
    benchmark::DoNotOptimize(rows);
  }
  sqlite3_finalize(stmt);
}
BENCHMARK(BM_BareStepLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// Decoding every row into Track values on one thread, without keeping them: the share of the load
// that the cache spreads over workers.
void BM_ReadTracksNoCache(benchmark::State& state) {
  auto& db = BigLibrary::get().db->connection();
  for (auto _ : state) {
    qint64 n = 0;
    qlm::track_queries::forEach(db, [&](qlm::Track&& t, qint64) { n += t.title.size(); });
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_ReadTracksNoCache)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TrackCacheLoad(benchmark::State& state) {
  auto& db = *BigLibrary::get().db;
  for (auto _ : state) {
    auto cache = std::make_unique<qlm::TrackCache>(db.connection());
    cache->reload();
    benchmark::DoNotOptimize(cache->size());
    state.PauseTiming();  // start-up loads the cache once and never frees it
    cache.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TrackCacheLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// Sorting all tracks into the live list of all tracks, once the cache is loaded.
void BM_AllTracksList(benchmark::State& state) {
  qlm::TrackRepository repo(*BigLibrary::get().db);
  for (auto _ : state) benchmark::DoNotOptimize(repo.all()->size());
}
BENCHMARK(BM_AllTracksList)->Unit(benchmark::kMillisecond);

// One imported track in a library of 100 000 with the list of all tracks open: the cache re-reads
// one row and the list moves one entry, against BM_AllTracksList's full sort.
void BM_ImportOneIntoBigLibrary(benchmark::State& state) {
  auto& db = *BigLibrary::get().db;
  db.connection().exec("PRAGMA synchronous = NORMAL");  // measure the lists, not the disk
  qlm::TrackRepository repo(db);
  auto all = repo.all();
  int next = kLibrarySize;
  for (auto _ : state) {
    const qlm::Track track = benchTrack(next++);
    db.write("import", [&] { qlm::track_queries::insert(db.connection(), track); });
    benchmark::DoNotOptimize(all->at(all->size() / 2).id);
  }
  db.write("undo",
           [&] { db.connection().execute("DELETE FROM Track WHERE rowid > ?", qint64(kLibrarySize)); });
}
BENCHMARK(BM_ImportOneIntoBigLibrary)->Unit(benchmark::kMicrosecond);

void BM_SaveProgress1000(benchmark::State& state) {
  QTemporaryDir dir;
  auto db = qlm::openAppRealm(dir.path());
  qlm::track_queries::insert(db->connection(), benchTrack(0));
  qlm::TrackRepository repo(*db);
  auto all = repo.all();
  int notifications = 0;
  repo.listChanges(*all, all.get(), [&] { ++notifications; });
  const QString id = benchTrack(0).id;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) repo.saveProgress(id, i * 0.25);
    QCoreApplication::processEvents();
  }
  state.counters["listNotifications"] = notifications;
}
BENCHMARK(BM_SaveProgress1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Insert10000Transactions(benchmark::State& state) {
  QTemporaryDir dir;
  auto db = qlm::openAppRealm(dir.path());
  qlm::TrackRepository repo(*db);
  auto all = repo.all();
  int notifications = 0;
  repo.listChanges(*all, all.get(), [&] { ++notifications; });
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i)
      db->write("import", [&] { qlm::track_queries::insert(db->connection(), benchTrack(i)); });
    QCoreApplication::processEvents();
  }
  state.counters["listNotifications"] = notifications;
  state.counters["tracks"] = all->size();
}
BENCHMARK(BM_Insert10000Transactions)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv); }
