// The cost of the library file's quick check that start-up runs on a worker after the first frame,
// on a library of 100 000 tracks, against the start-up load of the same file in the same run
// (TrackCache::readAll, which the first frame does not wait for either): BM_QuickCheck /
// BM_StartupTrackLoad is the ratio to watch. The file is in the page cache in both, as it is at
// start-up, right after the load.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "bench_library.h"
#include "core/db/quick_check.h"
#include "core/db/track_cache.h"
#include "qt_benchmark_main.h"

namespace {

constexpr int kLibrarySize = 100000;

struct BigLibrary {
  std::unique_ptr<QTemporaryDir> dir = qlm::bench::libraryWith(kLibrarySize);
  QString file = dir->filePath("roaming/com.tessaran/Quilmera/db/library.sqlite");
  static BigLibrary& get() {
    static BigLibrary library;
    return library;
  }
};

void BM_StartupTrackLoad(benchmark::State& state) {
  const QString file = BigLibrary::get().file;
  for (auto _ : state) benchmark::DoNotOptimize(qlm::TrackCache::readAll(file).size());
}
BENCHMARK(BM_StartupTrackLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QuickCheck(benchmark::State& state) {
  const QString file = BigLibrary::get().file;
  for (auto _ : state) {
    const std::optional<QString> finding = qlm::quickCheckLibraryFile(file);
    if (finding) state.SkipWithError(qPrintable(*finding));
  }
  state.counters["fileMiB"] = double(QFileInfo(file).size()) / (1024 * 1024);
}
BENCHMARK(BM_QuickCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv); }
