// Opening the Albums screen beside opening the Tracks screen, on the same library of 100 000
// tracks in 8 000 albums, in one run: each iteration builds the screen afresh in a window (the
// library's list already loaded, as in the running program) and stops at the first frame that
// shows its rows. The Tracks screen sorts its 100 000 rows, the Albums screen groups them.

#include <benchmark/benchmark.h>

#include "bench_library.h"
#include "features/library/library_groups.h"
#include "screen_opening.h"

namespace {

constexpr int kTracks = 100000;
constexpr int kAlbums = 8000;

struct Screens {
  std::unique_ptr<QTemporaryDir> data = qlm::bench::libraryWith(kTracks, kAlbums);
  qlm::bench::ScreenOpening opening{*data};
};

qlm::bench::ScreenOpening& screens() { return qlm::bench::screenFixture<Screens>().opening; }

void BM_OpenTracksScreen(benchmark::State& state) {
  for (auto _ : state)
    state.SetIterationTime(screens().openUntilShown(
        "TrackListPage { kind: 0; source: Library.allTracks; canDelete: true }", QStringLiteral("trackRow")));
}
BENCHMARK(BM_OpenTracksScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenAlbumsScreen(benchmark::State& state) {
  for (auto _ : state) {
    // A fresh grouping each time: the screen groups the library as it would when first opened.
    qlm::ProviderContainer& c = screens().container();
    c.override(qlm::groupsProvider, std::make_shared<qlm::LibraryGroups>(c.shared(qlm::allTracksProvider)));
    state.SetIterationTime(
        screens().openUntilShown("GroupsScreen { section: 2 }", QStringLiteral("libraryRow")));
  }
}
BENCHMARK(BM_OpenAlbumsScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return qlm::bench::runScreenBenchmarks(argc, argv); }
