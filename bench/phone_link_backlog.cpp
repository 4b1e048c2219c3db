// Phone link's backlog: 12 000 small songs (every accepted format, tagged with covers) that an
// earlier run received and did not import lie in the link's inbox when it starts; the link hands
// them to the library's real import (moved into the song store, then the phone's details written
// over each track), while a list of every track, sorted by title, is open and read after each of
// its changes as a shown list is. Figures: the UI thread's longest stall during the import and
// the most CPU time it used between two ticks of the monitor (stall_monitor.h), the import's time. The run
// fails (an error, no figures) when a song did not become a track or stayed in the inbox.
//
// QLM_BENCH_BACKLOG_SONGS sets the number of songs (12000); QLM_BENCH_TURNS prints what each long
// turn of the UI thread was made of (turn_profile.h). Needs curl and ffmpeg.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include "bench_songs.h"
#include "core/db/live_track_results.h"
#include "phone_link_rig.h"
#include "qt_benchmark_main.h"
#include "stall_monitor.h"
#include "turn_profile.h"

namespace {

using namespace qlm;

constexpr int kLibraryTracks = 1000;

void BM_PhoneLinkBacklogImport(benchmark::State& state) {
  const int count = bench::positiveFromEnv("QLM_BENCH_BACKLOG_SONGS", 12000);
  QTemporaryDir work;
  const QString cover = bench::writeStandInCover(work.path(), 16 * 1024);
  QDir().mkpath(work.filePath("bases"));
  const QStringList bases = bench::makeBaseFiles(work.filePath("bases"), cover, {0.0625, 0.125});
  if (bases.isEmpty()) {
    state.SkipWithError("could not generate the songs");
    return;
  }
  for (auto _ : state) {
    bool filled = false;
    bench::PhoneLinkRig rig(kLibraryTracks,
                            [&](const QString& inbox) { filled = bench::fillFolder(inbox, bases, count); });
    if (!filled) {
      state.SkipWithError("could not fill the inbox");
      return;
    }
    const std::unique_ptr<LiveTrackResults> shown = rig.tracks->all();
    QObject::connect(shown.get(), &LiveTrackResults::listChanged, [&] {
      if (shown->size() > 0) benchmark::DoNotOptimize(shown->at(shown->size() / 2).title.size());
    });
    bench::StallMonitor stalls;
    stalls.start();
    QElapsedTimer importTime;
    importTime.start();
    // The link waits a moment for more songs before it imports what it has.
    while ((rig.libraryCount() < kLibraryTracks + count || rig.controller->state().importing) &&
           importTime.elapsed() < 900'000)
      bench::serveFor(50);
    const double importSeconds = importTime.nsecsElapsed() / 1e9;
    bench::serveFor(1000);  // nothing more comes in late
    const double stallMs = stalls.stopMs();
    const int imported = rig.libraryCount() - kLibraryTracks;
    const auto leftInInbox = QDir(rig.storage->incoming(QStringLiteral("phone-link")))
                                 .entryList(QDir::Files | QDir::Hidden)
                                 .size();
    if (imported != count || leftInInbox != 0) {
      const QString failure = QStringLiteral("%1 of %2 songs became tracks, %3 files stayed in the inbox")
                                  .arg(imported)
                                  .arg(count)
                                  .arg(leftInInbox);
      fprintf(stderr, "backlog: %s\n", qPrintable(failure));
      state.SkipWithError(qPrintable(failure));
      return;
    }
    state.SetIterationTime(importSeconds);
    state.counters["songs"] = count;
    state.counters["import_s"] = importSeconds;
    state.counters["ui_stall_ms"] = stallMs;
    state.counters["ui_busiest_ms"] = stalls.busiestMs();
  }
}

}  // namespace

BENCHMARK(BM_PhoneLinkBacklogImport)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<bench::TurnProfile>(argc, argv); }
