// The bytes the whole player sends to the disk while it plays, per minute: the real program
// under an Xvfb of its own with a generated library of N tracks whose rows all stand for one
// song; the benchmark clicks the first row (the whole list becomes the queue and plays), lets the
// queue's first saves settle, then reads the process's "write_bytes" of /proc/<pid>/io over
// QLM_BENCH_SECONDS (default 60). The song is longer than the measurement, or 8 s long so that
// the songs change all the time ("short" 1).
//
// Counters: mib_per_min; over_40, the same figure against the program playing a queue of 40
// tracks in the same run (the baseline, measured once per run); queued, the number of ids the
// program saved as its queue (read back after it quit), which must be N. Target: at most 1 MiB a
// minute with 100 000 tracks. QLM_BENCH_PROGRAM_DIR measures another build.

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "audio_tools.h"
#include "bench_library.h"
#include "core/playback/playback_session.h"
#include "player_process.h"
#include "qt_benchmark_main.h"

namespace {

using namespace qlm::bench;

int measuredSeconds() {
  const int s = qEnvironmentVariableIntValue("QLM_BENCH_SECONDS");
  return s > 0 ? s : 60;
}

constexpr int kSettleMs = 10000;
constexpr int kShortSongSeconds = 8;

QString songFile(bool shortSongs) {
  static QTemporaryDir dir;
  const QString mp3 = dir.filePath(shortSongs ? "short.mp3" : "long.mp3");
  if (QFile::exists(mp3)) return mp3;
  const QString wav = dir.filePath("song.wav");
  const int seconds = shortSongs ? kShortSongSeconds : measuredSeconds() + kSettleMs / 1000 + 20;
  runTool("sox", {"-r", "44100", "-n", "-c", "2", "-b", "16", wav, "synth", QString::number(seconds),
                  "pinknoise", "vol", "0.3"});
  runTool("lame", {"--quiet", "-b", "192", wav, mp3});
  return mp3;
}

/// Bytes that the process caused to be sent to storage so far (write-back included).
qint64 bytesWrittenBy(qint64 pid) {
  QFile io(QStringLiteral("/proc/%1/io").arg(pid));
  if (!io.open(QIODevice::ReadOnly)) throw std::runtime_error("/proc/<pid>/io is not readable");
  for (const QByteArray& line : io.readAll().split('\n'))
    if (line.startsWith("write_bytes:")) return line.mid(12).trimmed().toLongLong();
  throw std::runtime_error("/proc/<pid>/io has no write_bytes");
}

// The first row of the track list, in the window's coordinates.
constexpr int kFirstRowX = 690, kFirstRowY = 150;

struct Played {
  double mibPerMinute = 0;
  qsizetype queued = 0;
  QString failure;
};

Played playAndMeasure(int tracks, bool shortSongs) {
  const auto data = libraryWith(tracks, 4999, songFile(shortSongs));
  Played played;
  {
    VirtualDisplay display;
    PlayerProcess player(display.name(), data->path());
    idleFor(5000);  // the library loads, the first frames settle
    clickInWindow(display.name(), kFirstRowX, kFirstRowY);
    if (!waitUntil([&] { return player.isPlaying(); }, 20000)) {
      played.failure = "the click on the first row played nothing";
      return played;
    }
    idleFor(kSettleMs);  // the new queue is saved, the first progress saves go out
    const qint64 before = bytesWrittenBy(player.pid());
    idleFor(measuredSeconds() * 1000);
    const qint64 written = bytesWrittenBy(player.pid()) - before;
    if (!player.isPlaying()) {
      played.failure = "playback stopped while measured";
      return played;
    }
    played.mibPerMinute = double(written) / (1 << 20) * 60 / measuredSeconds();
  }
  const auto saved = qlm::PreferenceStore::open(
      qlm::PreferenceStore::filePathIn(data->filePath("roaming/com.tessaran/Quilmera")));
  played.queued = saved->getStringList(qlm::PlaybackSession::kIdsKey).value_or(QStringList()).size();
  return played;
}

const Played& baseline() {
  static const Played played = playAndMeasure(40, false);
  return played;
}

void WritesWhilePlaying(benchmark::State& state) {
  const int tracks = int(state.range(0));
  const bool shortSongs = state.range(1) != 0;
  if (!baseline().failure.isEmpty())
    return state.SkipWithError(qPrintable("baseline: " + baseline().failure));
  for (auto _ : state) {
    const Played played = playAndMeasure(tracks, shortSongs);
    if (!played.failure.isEmpty()) return state.SkipWithError(qPrintable(played.failure));
    if (played.queued != tracks) return state.SkipWithError("the saved queue does not hold every track");
    state.counters["mib_per_min"] = played.mibPerMinute;
    state.counters["over_40"] =
        baseline().mibPerMinute > 0 ? played.mibPerMinute / baseline().mibPerMinute : 0;
    state.counters["queued"] = double(played.queued);
  }
}

}  // namespace

BENCHMARK(WritesWhilePlaying)
    ->ArgNames({"tracks", "short"})
    ->Args({40, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv); }
