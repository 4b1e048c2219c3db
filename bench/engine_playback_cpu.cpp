// The audio engine alone, without a window or the rest of the player: the CPU time of the libmpv
// engine playing a FLAC in real time with no sound device, against the mpv command playing the
// same file the same way (QLM_BENCH_SECONDS, default 180). What the whole program costs while
// playing, window included, is bench_cpu_while_playing's figure.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "audio_tools.h"
#include "core/audio/mpv_audio_player_service.h"
#include "core/utils/clock.h"
#include "qt_benchmark_main.h"

namespace {

using namespace std::chrono_literals;

double cpuSeconds(int who) {
  rusage u{};
  getrusage(who, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Opens the song and, should the player refuse it, ends the wait that its completion would end.
qlm::Task<void> openOrQuit(qlm::AudioPlayerService& player, QString path, QEventLoop& loop, bool& refused) {
  try {
    co_await player.open(std::move(path));
  } catch (const std::exception&) {
    refused = true;
    loop.quit();
  }
}

void EngineAloneWithoutWindowCpu(benchmark::State& state) {
  QTemporaryDir dir;
  const QString flac = dir.filePath("song.flac");
  qlm::bench::makePinkNoise(flac, qlm::bench::playedSeconds(180));
  qlm::SystemClock clock;
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    {
      qlm::PlayerServiceSettings settings;
      settings.audioOutput = "null";
      qlm::MpvAudioPlayerService player(settings, clock);
      const double before = cpuSeconds(RUSAGE_SELF);
      QEventLoop loop;
      QObject::connect(&player, &qlm::AudioPlayerService::completed, &loop, &QEventLoop::quit);
      bool refused = false;
      const qlm::Task<void> opening = openOrQuit(player, flac, loop, refused);
      loop.exec();
      ours = cpuSeconds(RUSAGE_SELF) - before;
      if (refused) {
        state.SkipWithError("the player could not open the song");
        return;
      }
    }
    const double before = cpuSeconds(RUSAGE_CHILDREN);
    QProcess mpv;
    mpv.start("mpv", {"--no-video", "--ao=null", "--no-config", "--really-quiet", flac});
    mpv.waitForFinished(-1);
    theirs = cpuSeconds(RUSAGE_CHILDREN) - before;
    if (mpv.exitStatus() != QProcess::NormalExit || mpv.exitCode() != 0) {
      state.SkipWithError("the mpv command did not play the song");
      return;
    }
  }
  if (ours <= 0 || theirs <= 0) {
    state.SkipWithError("no CPU time was measured (did the engine or the mpv command play?)");
    return;
  }
  state.SetLabel("the audio engine alone, no window, against mpv");
  state.counters["engine_cpu_s"] = ours;
  state.counters["mpv_cpu_s"] = theirs;
  state.counters["engine_over_mpv"] = ours / theirs;
}

}  // namespace

BENCHMARK(EngineAloneWithoutWindowCpu)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv); }
