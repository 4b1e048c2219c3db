// Importing through the running program as a user does: the player runs on a virtual X server with
// its track list shown, and a second start of `quilmera` is given the songs, as a desktop's "Open
// with" does. Timed from that second start until the library file holds a track for every song,
// then `sync`; against the floor of the same songs copied with `cp -r`, flushed with `sync` and
// each read once by bare TagLib (as bench_import_pipeline measures it), in the same run. Two sizes:
// 1 000 songs of 1 to 5 MB, and 10 000 small songs of 64 to 256 kB. The run fails (an error, no
// figures) when the library did not get a track and a stored song for every file.
//
// Besides the ratio: handed_over_s, when the second start exited (the files were taken), and
// program_cpu_s, the CPU time the player spent from the second start to the last track, and
// program_output_lines, the lines it printed. QLM_BENCH_IMPORT_FILES replaces both sizes' number of
// songs; QLM_BENCH_PROGRAM_DIR runs another build of the program; QLM_BENCH_PROGRAM_OUTPUT names a
// file that the player's output is added to.

#include <sqlite3.h>

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <optional>

#include "bench_library.h"
#include "bench_songs.h"
#include "player_process.h"
#include "qt_benchmark_main.h"

namespace {

using qlm::bench::copyAndTagLibFloor;
using qlm::bench::makeImportSongs;
using qlm::bench::positiveFromEnv;
using qlm::bench::run;
using qlm::bench::settleDisk;

/// The tracks in the library file at `path` as another reader sees them; -1 while it cannot be read.
qint64 tracksIn(const QString& path) {
  sqlite3* db = nullptr;
  qint64 count = -1;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 1000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM Track", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      count = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return count;
}

struct ProgramImport {
  double seconds = -1;        // from the second start to the last track recorded, and the sync
  double handedOver = -1;     // from the second start to its exit
  double cpuSeconds = 0;      // of the player meanwhile
  qsizetype outputLines = 0;  // lines the player printed, from its start
  QString failure;            // empty when the library got every song
};

/// Opens the songs of `folder` with the player running on `display` with its data in `dataDir`.
ProgramImport importThroughProgram(const QString& display, const QString& dataDir, const QString& folder,
                                   int expected) {
  ProgramImport import;
  qlm::bench::PlayerProcess player(display, dataDir);
  const QString library = QDir(dataDir).filePath("roaming/com.tessaran/Quilmera/db/library.sqlite");
  const QString songs = QDir(dataDir).filePath("local/com.tessaran/Quilmera/songs");
  QStringList files;
  for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
    files << QDir(folder).filePath(name);

  const double cpuBefore = qlm::bench::cpuSecondsOf(player.pid());
  QElapsedTimer t;
  t.start();
  if (player.startAgainWith(files) != 0) {
    import.failure = QStringLiteral("the second start failed");
    return import;
  }
  import.handedOver = t.nsecsElapsed() / 1e9;
  QDeadlineTimer deadline(600000);
  qint64 recorded = 0;
  while ((recorded = tracksIn(library)) < expected && !deadline.hasExpired()) player.collectOutputFor(20);
  const double cpuAfter = qlm::bench::cpuSecondsOf(player.pid());
  if (run("sync", {})) import.seconds = t.nsecsElapsed() / 1e9;
  import.cpuSeconds = cpuAfter - cpuBefore;
  import.outputLines = player.output().count('\n');
  if (!qEnvironmentVariableIsEmpty("QLM_BENCH_PROGRAM_OUTPUT")) {
    QFile out(qEnvironmentVariable("QLM_BENCH_PROGRAM_OUTPUT"));
    if (out.open(QIODevice::WriteOnly | QIODevice::Append)) out.write(player.output());
  }
  const qsizetype stored = QDir(songs).entryList(QDir::Files).size();
  import.failure = qlm::bench::missingSongs(recorded, stored, expected);
  return import;
}

void BM_ImportThroughProgramVersusCopyFloor(benchmark::State& state) {
  const bool small = state.range(0) > 1000;
  const int count = positiveFromEnv("QLM_BENCH_IMPORT_FILES", static_cast<int>(state.range(0)));
  QTemporaryDir work;
  const QString all = work.filePath("songs");
  if (!makeImportSongs(all, work.filePath("bases"), count, small)) {
    state.SkipWithError("could not generate the songs");
    return;
  }
  const qlm::bench::VirtualDisplay display;
  for (auto _ : state) {
    settleDisk();
    const double floor = copyAndTagLibFloor(all, work.filePath("copied"));
    run("rm", {"-rf", work.filePath("copied")});
    settleDisk();
    const auto data = qlm::bench::libraryWith(0);
    const ProgramImport import = importThroughProgram(display.name(), data->path(), all, count);
    if (!qlm::bench::reportImportAgainstFloor(state, count, floor, import.seconds, import.failure)) return;
    state.counters["handed_over_s"] = import.handedOver;
    state.counters["program_cpu_s"] = import.cpuSeconds;
    state.counters["program_output_lines"] = double(import.outputLines);
  }
}
BENCHMARK(BM_ImportThroughProgramVersusCopyFloor)
    ->ArgName("files")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv); }
