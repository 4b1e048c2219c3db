// The playlists' figures, in one run on one library of 100 000 tracks with 200 000 listens:
//  - recomputing the six smart lists after one listen, beside one plain sort of the library by
//    title (the overview's first 15 of each list, and each list whole);
//  - opening the track picker beside opening the Tracks screen (both to their first frame with
//    rows, the library's list already loaded);
//  - a year of listening statistics from the loaded listens, beside one bare SQL aggregate over
//    the same listens.

#include <benchmark/benchmark.h>
#include <QTimeZone>
#include <algorithm>
#include <numeric>

#include "bench_library.h"
#include "core/db/play_stat_queries.h"
#include "features/playlists/sheets/track_picker_state.h"
#include "features/playlists/smart/smart_list_sorter.h"
#include "features/playlists/statistics/listening_records.h"
#include "features/playlists/statistics/stats_buckets.h"
#include "features/playlists/statistics/weekly_plays.h"
#include "screen_opening.h"

namespace {

constexpr int kTracks = 100000;
constexpr int kListens = 200000;
constexpr qint64 kNow = 1'720'000'000;

// Listens over the last year, spread over the tracks.
std::shared_ptr<qlm::LibraryDatabase> withListens(std::shared_ptr<qlm::LibraryDatabase> db) {
  db->write(QStringLiteral("bench listens"), [&] {
    for (int i = 0; i < kListens; ++i) {
      qlm::play_stat_queries::insert(
          db->connection(),
          qlm::PlayStat{.id = QStringLiteral("10000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')),
                        .trackId = QStringLiteral("00000000-0000-4000-8000-%1")
                                       .arg(i * 31 % kTracks, 12, 10, QLatin1Char('0')),
                        .playedAt = kNow - qint64(i) * 157,
                        .playedSec = double(60 + i % 200)});
    }
  });
  return db;
}

struct Library {
  std::unique_ptr<QTemporaryDir> data = qlm::bench::libraryWith(kTracks);
  qlm::bench::ScreenOpening screens{
      *data, withListens(qlm::openAppRealm(data->filePath("roaming/com.tessaran/Quilmera")))};
  qlm::ProviderContainer& c = screens.container();
  qlm::TrackList tracks;

  Library() {
    tracks = c.read(qlm::allTracksProvider).tracks();
    for (int i = 0; i < int(tracks.size()); ++i) tracks[i].playCount = i % 50;
  }
};

Library& library() { return qlm::bench::screenFixture<Library>(); }

void BM_PlainSortByTitle(benchmark::State& state) {
  const qlm::TrackList& tracks = library().tracks;
  for (auto _ : state) {
    std::vector<int> order(tracks.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return tracks[a].title < tracks[b].title; });
    benchmark::DoNotOptimize(order.data());
  }
}
BENCHMARK(BM_PlainSortByTitle)->Unit(benchmark::kMillisecond);

// After a listen the library's list is new, with one track's counts changed; the title keys stay.
void smartListsAfterOneListen(benchmark::State& state, int limit) {
  qlm::TrackList tracks = library().tracks;
  qlm::WeeklyPlayCounts weekly;
  for (int i = 0; i < 5000; ++i) weekly.insert(tracks[i * 20].id, 1 + i % 7);
  qlm::SmartListSorter sorter;
  for (qlm::SmartList list : qlm::kSmartLists)
    benchmark::DoNotOptimize(sorter.sorted(list, tracks, weekly, limit));
  int listened = 0;
  for (auto _ : state) {
    qlm::Track& t = tracks[(listened++ * 7919) % tracks.size()];
    ++t.playCount;
    t.lastPlayedAt = kNow + listened;
    weekly[t.id] += 1;
    for (qlm::SmartList list : qlm::kSmartLists)
      benchmark::DoNotOptimize(sorter.sorted(list, tracks, weekly, limit));
  }
}
void BM_SixSmartListsOverview(benchmark::State& state) { smartListsAfterOneListen(state, 15); }
void BM_SixSmartListsWhole(benchmark::State& state) { smartListsAfterOneListen(state, -1); }
BENCHMARK(BM_SixSmartListsOverview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SixSmartListsWhole)->Unit(benchmark::kMillisecond);

void BM_OpenTracksScreen(benchmark::State& state) {
  for (auto _ : state)
    state.SetIterationTime(library().screens.openUntilShown(
        "TrackListPage { kind: 0; source: Library.allTracks; canDelete: true }", QStringLiteral("trackRow")));
}
BENCHMARK(BM_OpenTracksScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenTrackPicker(benchmark::State& state) {
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    // What showTrackPickerDialog does before it hands the state to the sheet.
    auto* picker = new qlm::TrackPickerState(library().c.read(qlm::allTracksProvider).tracks(), {});
    const double choosing = clock.nsecsElapsed() / 1e9;
    state.SetIterationTime(choosing + library().screens.openUntilShown("TrackPickerSheet {}",
                                                                       QStringLiteral("pickerList"), picker));
    delete picker;
  }
}
BENCHMARK(BM_OpenTrackPicker)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BareSqlAggregateOfAYear(benchmark::State& state) {
  qlm::LibraryDatabase& db = library().c.read(qlm::realmProvider);
  for (auto _ : state) {
    qlm::Cursor cursor = db.connection().query(
        "SELECT COUNT(DISTINCT trackId), SUM(playedSec) FROM PlayStat WHERE playedAt >= ?",
        kNow - 366 * 86400);
    cursor.next();
    benchmark::DoNotOptimize(cursor.real(1));
  }
}
BENCHMARK(BM_BareSqlAggregateOfAYear)->Unit(benchmark::kMillisecond);

void BM_YearOfStatistics(benchmark::State& state) {
  qlm::LibraryDatabase& db = library().c.read(qlm::realmProvider);
  const auto records = qlm::makePlayRecords(db, kNow - qlm::kRecentRecordsSeconds);
  const auto events = qlm::makeLibraryEventRecords(db, kNow - qlm::kRecentRecordsSeconds);
  const QDateTime now = QDateTime::fromSecsSinceEpoch(kNow, QTimeZone("Europe/Berlin"));
  for (auto _ : state)
    benchmark::DoNotOptimize(
        qlm::computeStats(events->records(), now, qlm::StatsPeriod::year, records->records()));
}
BENCHMARK(BM_YearOfStatistics)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return qlm::bench::runScreenBenchmarks(argc, argv); }
