// The preference store's cost for a write of one small key (a saved playback position) while a
// saved queue of 100 000 ids sits beside it, from the call to the file's bytes in hand (the
// writer keeps them instead of going to disk, whose time is not the store's; bench_writes_while_playing
// counts what reaches the disk), against the same write in a store of small keys only (counter
// "large_over_small", near 1 when the large value is neither encoded nor written again). The
// counter "file_kib" is the size of the preference file written beside the queue, which lives in
// a file of its own.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QUuid>
#include <chrono>

#include "core/prefs/preference_store.h"
#include "qt_benchmark_main.h"
#include "support/run_task.h"

namespace {

using Clock = std::chrono::steady_clock;

std::shared_ptr<qlm::PreferenceStore> storeKeeping(QByteArray& lastFile) {
  auto store = std::make_shared<qlm::PreferenceStore>(
      QStringLiteral("/nonexistent/preferences.json"), QJsonObject(),
      [&lastFile](const QString&, const QByteArray& bytes) { lastFile = bytes; });
  for (int i = 0; i < 20; ++i) qlm::test::runTask(store->setDouble(QStringLiteral("setting_%1").arg(i), i));
  return store;
}

double secondsToWrite(qlm::PreferenceStore& store, double position) {
  const auto start = Clock::now();
  qlm::test::runTask(store.setString(QStringLiteral("last_session_state"),
                                     QStringLiteral("{\"posSeconds\":%1}").arg(position)));
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_SmallKeyBesideASavedQueue(benchmark::State& state) {
  QByteArray smallFile, largeFile;
  const auto small = storeKeeping(smallFile);
  const auto large = storeKeeping(largeFile);
  QStringList ids;
  for (int i = 0; i < 100000; ++i) ids << QUuid::createUuid().toString(QUuid::WithoutBraces);
  qlm::test::runTask(large->setStringList(QStringLiteral("last_session_ids"), ids));
  double smallTime = 0, largeTime = 0;
  double position = 0;
  for (auto _ : state) {
    // Interleaved, so both see the same machine load.
    smallTime += secondsToWrite(*small, ++position);
    const double l = secondsToWrite(*large, position);
    largeTime += l;
    state.SetIterationTime(l);
  }
  state.counters["small_us"] = smallTime / state.iterations() * 1e6;
  state.counters["large_us"] = largeTime / state.iterations() * 1e6;
  state.counters["file_kib"] = double(largeFile.size()) / 1024;
  state.counters["large_over_small"] = largeTime / smallTime;
}
BENCHMARK(BM_SmallKeyBesideASavedQueue)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv); }
