// Sorting and filtering of a 100 000-track library, each beside its plain baseline on the same
// titles: std::sort by QString::compare, and a bare substring scan. Then the UI thread's longest
// stall when a track list model takes a new list, beside a sort on the UI thread as before.

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "features/library/track_filter.h"
#include "features/library/track_list/track_list_model.h"
#include "features/library/track_sorting.h"
#include "qt_benchmark_main.h"

namespace {

constexpr int kTracks = 100000;

const qlm::TrackList& library() {
  static const qlm::TrackList tracks = [] {
    static const QStringList words{"Love",  "night", "Blue",  "river", "Song",   "dance", "Heart", "fire",
                                   "Dream", "road",  "Light", "rain",  "Summer", "home",  "Track", "sky"};
    QRandomGenerator rng(42);
    qlm::TrackList list;
    list.reserve(kTracks);
    for (int i = 0; i < kTracks; ++i) {
      qlm::Track t;
      t.id = QString::number(i);
      const auto w = [&] { return words[rng.bounded(words.size())]; };
      t.title = w() + u' ' + w() + u' ' + QString::number(rng.bounded(200));
      t.artist = w() + u' ' + w();
      t.album = w() + QStringLiteral(" Vol. ") + QString::number(rng.bounded(12));
      t.genre = w();
      t.filePath = QStringLiteral("/songs/") + t.title + QStringLiteral(".mp3");
      list.append(t);
    }
    return list;
  }();
  return tracks;
}

QStringList titles() {
  QStringList out;
  out.reserve(kTracks);
  for (const auto& t : library()) out.append(t.title);
  return out;
}

void BM_PlainSortTitles(benchmark::State& state) {
  const QStringList source = titles();
  for (auto _ : state) {
    QStringList copy = source;
    std::sort(copy.begin(), copy.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    benchmark::DoNotOptimize(copy.constData());
  }
}
BENCHMARK(BM_PlainSortTitles)->Unit(benchmark::kMillisecond);

void BM_NaturalSortTracksByTitle(benchmark::State& state) {
  const qlm::TrackList& tracks = library();
  for (auto _ : state) {
    auto sorted = qlm::sortTracks(tracks, {qlm::SortField::title, true});
    benchmark::DoNotOptimize(sorted.constData());
  }
}
BENCHMARK(BM_NaturalSortTracksByTitle)->Unit(benchmark::kMillisecond);

void BM_BareSubstringScan(benchmark::State& state) {
  const QStringList source = titles();
  const QString query = QStringLiteral("e");
  for (auto _ : state) {
    QList<int> rows;
    for (int i = 0; i < source.size(); ++i) {
      if (source[i].contains(query)) rows.append(i);
    }
    benchmark::DoNotOptimize(rows.constData());
  }
}
BENCHMARK(BM_BareSubstringScan)->Unit(benchmark::kMillisecond);

// What one typed character costs in a shown list: its search texts were made with the list.
void BM_FilterOneTypedCharacter(benchmark::State& state) {
  const qlm::TrackSearchIndex index(library());
  for (auto _ : state) {
    auto rows = index.matchingRows(QStringLiteral("E"));
    benchmark::DoNotOptimize(rows.constData());
  }
}
BENCHMARK(BM_FilterOneTypedCharacter)->Unit(benchmark::kMillisecond);

// The first character typed into a list also makes its search texts.
void BM_FilterFirstTypedCharacter(benchmark::State& state) {
  for (auto _ : state) {
    const qlm::TrackSearchIndex index(library());
    auto rows = index.matchingRows(QStringLiteral("E"));
    benchmark::DoNotOptimize(rows.constData());
  }
}
BENCHMARK(BM_FilterFirstTypedCharacter)->Unit(benchmark::kMillisecond);

void BM_FilterTracksDirectly(benchmark::State& state) {
  for (auto _ : state) {
    auto rows = qlm::filterTracks(library(), QStringLiteral("E"));
    benchmark::DoNotOptimize(rows.constData());
  }
}
BENCHMARK(BM_FilterTracksDirectly)->Unit(benchmark::kMillisecond);

const qlm::SortChoice kLibraryChoice{qlm::SortField::name, true};

// The library with one import batch of 12 tracks added at random places of its source order.
qlm::TrackList libraryAfterImportBatch() {
  qlm::TrackList tracks = library();
  QRandomGenerator rng(7);
  for (int i = 0; i < 12; ++i) {
    qlm::Track t = library()[rng.bounded(kTracks)];
    t.id = QStringLiteral("new%1").arg(i);
    t.title += QStringLiteral(" (live)");
    t.filePath = QStringLiteral("/songs/") + t.title + QStringLiteral(".mp3");
    tracks.insert(rng.bounded(tracks.size() + 1), t);
  }
  return tracks;
}

// The longest time the event loop could not turn, from `change` until the model shows its result.
double longestStallSeconds(qlm::TrackListModel& model, const std::function<void()>& change) {
  QElapsedTimer clock;
  clock.start();
  change();
  qint64 last = clock.nsecsElapsed();
  qint64 longest = last;
  QEventLoop loop;
  QTimer ticker;
  ticker.setInterval(0);
  QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
    if (!model.sorting()) loop.quit();
  });
  ticker.start();
  if (model.sorting()) loop.exec();
  return double(std::max(longest, clock.nsecsElapsed() - last)) / 1e9;
}

void waitUntilSorted(qlm::TrackListModel& model) {
  while (model.sorting()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// Before: every new list was sorted in full on the UI thread.
void BM_UiStallNewListSortedOnUiThread(benchmark::State& state) {
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    auto sorted = qlm::sortTracks(library(), kLibraryChoice);
    benchmark::DoNotOptimize(sorted.constData());
    state.SetIterationTime(clock.nsecsElapsed() / 1e9);
  }
}
BENCHMARK(BM_UiStallNewListSortedOnUiThread)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_UiStallNewListInModel(benchmark::State& state) {
  library();  // made once, outside the measured stalls
  for (auto _ : state) {
    qlm::TrackListModel model;
    model.setSortChoice(kLibraryChoice);
    state.SetIterationTime(longestStallSeconds(model, [&] { model.setTracks(library()); }));
  }
}
BENCHMARK(BM_UiStallNewListInModel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UiStallImportBatchSortedOnUiThread(benchmark::State& state) {
  const qlm::TrackList grown = libraryAfterImportBatch();
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    auto sorted = qlm::sortTracks(grown, kLibraryChoice);
    benchmark::DoNotOptimize(sorted.constData());
    state.SetIterationTime(clock.nsecsElapsed() / 1e9);
  }
}
BENCHMARK(BM_UiStallImportBatchSortedOnUiThread)->UseManualTime()->Unit(benchmark::kMillisecond);

// After: 12 tracks added to a shown 100 000-track list are merged on a worker and inserted.
void BM_UiStallImportBatchInModel(benchmark::State& state) {
  const qlm::TrackList grown = libraryAfterImportBatch();
  qlm::TrackListModel model;
  model.setSortChoice(kLibraryChoice);
  model.setTracks(library());
  waitUntilSorted(model);
  for (auto _ : state) {
    state.SetIterationTime(longestStallSeconds(model, [&] { model.setTracks(grown); }));
    model.setTracks(library());
    waitUntilSorted(model);
  }
}
BENCHMARK(BM_UiStallImportBatchInModel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv); }
