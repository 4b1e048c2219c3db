// The CPU that one change of song costs the whole player, against the mpv command. The real
// program runs under an Xvfb of its own on the track list with a generated library whose every
// track is the same short song; the benchmark clicks the first row, so the list plays through,
// one song after the other without a gap, and reads the process's CPU time over
// QLM_BENCH_SECONDS (default 20). The same library with long songs, measured in the same run,
// plays without any change of song: what the short songs cost above it is the changes' cost.
// The changes are counted in the library file: each one records a listen. Each repetition measures
// the long songs again right before the short ones, so that both see the same load.
//
// Counters: ms_per_change (the player's CPU per change of song, in ms), changes (counted in the
// window), cpu_pct and baseline_pct (of one core, short and long songs), and mpv_ms_per_change,
// the same figure of the mpv command playing the same files in a playlist. Where the time goes,
// per change too: ui_ms (the UI thread), engine_ms (libmpv's threads), ended_threads_ms (threads
// that ended meanwhile, mostly libmpv's reader of each file), other_ms (the remaining threads:
// the library's workers, the renderer), system_ms (in the kernel, of all threads) and
// faults_per_change (minor page faults). rss_mib and baseline_rss_mib are the resident sizes at
// the end of each measurement, load the machine's load average over the last minute. mpv is measured
// in each repetition too.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <map>

#include "audio_tools.h"
#include "bench_library.h"
#include "player_process.h"
#include "process_times.h"
#include "qt_benchmark_main.h"

namespace {

using namespace qlm::bench;

constexpr int kShortSongSeconds = 2;
constexpr int kCovers = 12;

int measuredSeconds() {
  const int s = qEnvironmentVariableIntValue("QLM_BENCH_SECONDS");
  return s > 0 ? s : 20;
}

// Songs that outlast the warm-up and the measurement, for the baseline.
int longSongSeconds() { return measuredSeconds() + 30; }

QTemporaryDir& songsDir() {
  static QTemporaryDir dir;
  return dir;
}

// An MP3 of `seconds` of pink noise, made once per length.
const QString& songOf(int seconds) {
  static std::map<int, QString> made;
  auto [it, fresh] = made.try_emplace(seconds);
  if (fresh) {
    const QString wav = songsDir().filePath(QStringLiteral("song %1.wav").arg(seconds));
    it->second = songsDir().filePath(QStringLiteral("song %1.mp3").arg(seconds));
    runTool("sox", {"-r", "44100", "-n", "-c", "2", "-b", "16", wav, "synth", QString::number(seconds),
                    "pinknoise", "vol", "0.3"});
    runTool("lame", {"--quiet", "-b", "192", wav, it->second});
  }
  return it->second;
}

// A cover of its own for each group of tracks, as albums have: JPEGs of 600 x 600 in the
// artwork store, so that each change of song also shows a cover that was not shown before.
QStringList storeCovers(const QString& support) {
  const QDir artwork(QDir(support).filePath("artwork"));
  QDir().mkpath(artwork.path());
  QStringList ids;
  for (int i = 0; i < kCovers; ++i) {
    const QString jpeg = songsDir().filePath(QStringLiteral("cover %1.jpg").arg(i));
    runTool("convert", {"-size", "600x600", QStringLiteral("plasma:hsl(%1,80%,50%)").arg(i * 30), "-quality",
                        "85", jpeg});
    QFile file(jpeg);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("no cover made");
    const QByteArray bytes = file.readAll();
    const QString id = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    QFile::copy(jpeg, artwork.filePath(id + ".img"));
    ids << id;
  }
  return ids;
}

// `tracks` tracks, each the song of `seconds` with its true duration and one of the covers.
std::unique_ptr<QTemporaryDir> libraryOf(int tracks, int seconds) {
  auto data = libraryWith(tracks, 4999, songOf(seconds));
  const QString support = data->filePath("roaming/com.tessaran/Quilmera");
  const QStringList covers = storeCovers(support);
  auto db = qlm::openAppRealm(support);
  db->write(QStringLiteral("bench songs"), [&] {
    db->connection().execute("UPDATE Track SET durationMs = ?", qint64(seconds) * 1000);
    for (int i = 0; i < kCovers; ++i)
      db->connection().execute("UPDATE Track SET artworkId = ? WHERE CAST(substr(id, 25) AS INTEGER) % ? = ?",
                               covers[i], kCovers, i);
  });
  return data;
}

// The listens recorded so far, read beside the running program (the file is in WAL mode).
qint64 listensIn(const QString& dataDir) {
  const QByteArray path = QDir(dataDir).filePath("roaming/com.tessaran/Quilmera/db/library.sqlite").toUtf8();
  sqlite3* db = nullptr;
  qint64 count = -1;
  if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM PlayStat", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      count = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  if (count < 0) throw std::runtime_error("the listens could not be read");
  return count;
}

struct Playing {
  CpuSplit cpu;
  qint64 changes = 0;
  double residentMiB = 0;
};

// The program playing its list from the first row, measured after a warm-up.
Playing playerPlaying(const QString& dataDir) {
  VirtualDisplay display;
  PlayerProcess player(display.name(), dataDir);
  idleFor(5000);  // the library loads, the first frames settle
  clickInWindow(display.name(), kFirstRowX, kFirstRowY);
  idleFor(3000);
  if (!player.isPlaying()) throw std::runtime_error("the click on the first row played nothing");
  const ProcessTimes before = ProcessTimes::of(player.pid());
  const qint64 listensBefore = listensIn(dataDir);
  idleFor(measuredSeconds() * 1000);
  const Playing measured{CpuSplit::between(player.pid(), before, ProcessTimes::of(player.pid())),
                         listensIn(dataDir) - listensBefore, residentMiBOf(player.pid())};
  if (!player.isPlaying()) throw std::runtime_error("playback stopped while measured");
  return measured;
}

double loadAverage() {
  QFile loadavg(QStringLiteral("/proc/loadavg"));
  return loadavg.open(QIODevice::ReadOnly) ? loadavg.readAll().split(' ').value(0).toDouble() : 0;
}

// The mpv command playing `file` over and over, as a playlist of gapless songs.
double mpvPlayingOver(const QString& file) {
  QStringList files;
  for (int i = 0; i < 4 * measuredSeconds(); ++i) files << file;
  return mpvCpuSeconds(files, 3000, measuredSeconds());
}

// Measured in each repetition beside the player's: a change costs mpv a few ms, less than what
// the load of a shared machine moves one figure measured once.
double mpvMsPerChange() {
  const double changes = double(measuredSeconds()) / kShortSongSeconds;
  return 1000 * (mpvPlayingOver(songOf(kShortSongSeconds)) - mpvPlayingOver(songOf(longSongSeconds()))) /
         changes;
}

void SongChangeCpu(benchmark::State& state) {
  const int tracks = int(state.range(0));
  try {
    for (auto _ : state) {
      // Each on a library of its own: a played library starts the next time with its queue.
      const Playing baseline = playerPlaying(libraryOf(tracks, longSongSeconds())->path());
      const Playing changing = playerPlaying(libraryOf(tracks, kShortSongSeconds)->path());
      if (changing.changes < 1) return state.SkipWithError("no change of song was recorded");
      const CpuSplit extra = changing.cpu - baseline.cpu;
      const auto perChange = [&](double seconds) { return 1000 * seconds / double(changing.changes); };
      state.counters["changes"] = double(changing.changes);
      state.counters["ms_per_change"] = perChange(extra.total);
      state.counters["ui_ms"] = perChange(extra.uiThread);
      state.counters["engine_ms"] = perChange(extra.engineThreads);
      state.counters["ended_threads_ms"] = perChange(extra.endedThreads);
      state.counters["other_ms"] = perChange(extra.otherThreads);
      state.counters["system_ms"] = perChange(extra.system);
      state.counters["faults_per_change"] = double(extra.minorFaults) / double(changing.changes);
      state.counters["cpu_pct"] = 100 * changing.cpu.total / measuredSeconds();
      state.counters["baseline_pct"] = 100 * baseline.cpu.total / measuredSeconds();
      state.counters["rss_mib"] = changing.residentMiB;
      state.counters["baseline_rss_mib"] = baseline.residentMiB;
      state.counters["mpv_ms_per_change"] = mpvMsPerChange();
      state.counters["load"] = loadAverage();
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

}  // namespace

BENCHMARK(SongChangeCpu)->ArgNames({"tracks"})->Arg(40)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv); }
