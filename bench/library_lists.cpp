// Sorting and filtering of a 100 000-track library, each beside its plain baseline on the same
// titles: std::sort by QString::compare, and a bare substring scan.

#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>

#include "features/library/track_filter.h"
#include "features/library/track_sorting.h"

namespace {

constexpr int kTracks = 100000;

const qlm::TrackList& library() {
  static const qlm::TrackList tracks = [] {
    static const QStringList words{"Love", "night", "Blue", "river", "Song", "dance", "Heart", "fire",
                                   "Dream", "road", "Light", "rain", "Summer", "home", "Track", "sky"};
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

}  // namespace

BENCHMARK_MAIN();
