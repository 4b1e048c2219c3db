// Equalizer figures, each against a baseline of the same run:
//   EqualizerCpu   the CPU time of our player playing a FLAC in real time with no sound device,
//                  with a ten-band curve on against the same playback with the equalizer off
//                  (QLM_BENCH_SECONDS, default 60). Target: ratio at most 1.3.
//   FaderDrag      a band fader dragged for 2 s through the equalizer controller, a pointer step
//                  every 8 ms with short rests: each step must change the curve, and each burst of
//                  steps must send one filter change to the engine (its last gain); the figure is
//                  the shortest time between two of them. Target: at most one per 50 ms.
//   FilterChanges  a tone playing in real time to a PulseAudio pipe sink while 40 filter changes
//                  reach the engine, 60 ms apart: the longest run of silent samples in what the
//                  sink played. Target: no run longer than 1 ms.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QCoroFuture>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>

#include "audio_tools.h"
#include "core/audio/mpv_audio_player_service.h"
#include "core/playback/eq_controller.h"
#include "core/playback/eq_filter_chain.h"
#include "core/utils/clock.h"
#include "pulse_sink.h"
#include "qt_benchmark_main.h"

namespace {

using namespace std::chrono_literals;

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The player service, noting when each filter change reaches it.
class CountingPlayer : public qlm::MpvAudioPlayerService {
 public:
  using MpvAudioPlayerService::MpvAudioPlayerService;
  qlm::Task<void> setAudioFilterChain(QString chain) override {
    sentAtMs.push_back(sinceStart.elapsed());
    lastChain = chain;
    return MpvAudioPlayerService::setAudioFilterChain(std::move(chain));
  }
  QElapsedTimer sinceStart;
  std::vector<qint64> sentAtMs;
  QString lastChain;
};

// A controller over `player` with the equalizer on, in a container of its own.
struct EqRig {
  EqRig(const QString& folder, std::shared_ptr<qlm::AudioPlayerService> player) {
    c.override(qlm::sharedPreferencesProvider, qlm::PreferenceStore::open(folder + "/preferences.json"));
    c.override(qlm::playerServiceProvider, std::move(player));
    QCoro::waitFor(c.read(qlm::eqControllerProvider).setEnabled(true));
  }
  qlm::EqController& eq() { return c.read(qlm::eqControllerProvider); }
  qlm::ProviderContainer c;
};

double playedCpu(const QString& file, const QString& chain) {
  qlm::SystemClock clock;
  qlm::PlayerServiceSettings settings;
  settings.audioOutput = "null";
  qlm::MpvAudioPlayerService player(settings, clock);
  if (!chain.isEmpty()) QCoro::waitFor(player.setAudioFilterChain(chain));
  const double before = cpuSeconds();
  QEventLoop loop;
  QObject::connect(&player, &qlm::AudioPlayerService::completed, &loop, &QEventLoop::quit);
  QCoro::waitFor(player.open(file));
  loop.exec();
  const double used = cpuSeconds() - before;
  QCoro::waitFor(player.dispose());
  return used;
}

void EqualizerCpu(benchmark::State& state) {
  QTemporaryDir dir;
  const QString flac = dir.filePath("song.flac");
  qlm::bench::makePinkNoise(flac, qlm::bench::playedSeconds(60));
  const qlm::EqGains rock{5.0, 4.0, 3.0, 1.5, -0.5, -1.0, 0.5, 2.5, 3.5, 4.5};
  double off = 0, on = 0;
  for (auto _ : state) {
    off = playedCpu(flac, QString());
    on = playedCpu(flac, qlm::buildAfChain(qlm::engineBandGains(rock, 0, 0)));
  }
  state.counters["off_cpu_s"] = off;
  state.counters["on_cpu_s"] = on;
  state.counters["ratio"] = off > 0 ? on / off : 0;
}

// A drag as a hand makes it: the pointer moves a step every 8 ms for 250 ms, rests 120 ms, and so
// on for 2 s. Each step moves the band to a gain it did not have, so each is a change of the
// curve; each rest ends a burst, whose last gain goes out 50 ms after it.
constexpr int kDragMs = 2000, kMoveMs = 250, kRestMs = 120, kStepMs = 8;

void FaderDrag(benchmark::State& state) {
  QTemporaryDir dir;
  qlm::SystemClock clock;
  qlm::PlayerServiceSettings settings;
  settings.audioOutput = "null";
  std::vector<qint64> sent;
  int steps = 0, curveChanges = 0, bursts = 0;
  double lastGain = 0;
  bool lastGainSent = false;
  for (auto _ : state) {
    auto player = std::make_shared<CountingPlayer>(settings, clock);
    {
      EqRig rig(dir.path(), player);
      QObject::connect(&rig.eq(), &qlm::EqController::stateChanged, [&] { ++curveChanges; });
      player->sentAtMs.clear();
      player->sinceStart.start();
      QElapsedTimer drag;
      drag.start();
      steps = curveChanges = bursts = 0;
      while (drag.elapsed() < kDragMs) {
        QElapsedTimer burst;
        burst.start();
        while (burst.elapsed() < kMoveMs) {
          // Up and down the fader's travel in half-decibel steps, each away from the one before.
          const int position = steps++ % 96;
          lastGain = -12 + 0.5 * (position < 48 ? position : 96 - position);
          rig.eq().setBandGain(4, lastGain);
          qlm::bench::waitUntil([] { return false; }, kStepMs);
        }
        ++bursts;
        qlm::bench::waitUntil([] { return false; }, kRestMs);
      }
      lastGainSent =
          rig.eq().state().customGains[4] == lastGain &&
          player->lastChain == qlm::buildAfChain(qlm::engineBandGains(rig.eq().currentGains(), 0, 0));
    }
    QCoro::waitFor(player->dispose());
    sent = player->sentAtMs;
  }
  state.counters["pointer_steps"] = steps;
  state.counters["curve_changes"] = curveChanges;
  state.counters["bursts"] = bursts;
  state.counters["changes_sent"] = double(sent.size());
  // What was measured must have happened: every step changed the curve, and each burst sent its
  // last gain, so that there is a time between two changes to report.
  if (curveChanges != steps || !lastGainSent || int(sent.size()) != bursts || bursts < 2) {
    state.SkipWithError(
        qPrintable(QStringLiteral("%1 pointer steps made %2 curve changes, %3 bursts sent %4 "
                                  "changes, the last gain %5 %6")
                       .arg(steps)
                       .arg(curveChanges)
                       .arg(bursts)
                       .arg(sent.size())
                       .arg(lastGain)
                       .arg(lastGainSent ? "reached the engine" : "did not reach the engine")));
    return;
  }
  qint64 shortest = sent[1] - sent[0];
  for (size_t i = 2; i < sent.size(); ++i) shortest = std::min(shortest, sent[i] - sent[i - 1]);
  state.counters["shortest_between_ms"] = double(shortest);
}

// The longest run of samples below -80 dBFS between the first and the last sound.
double longestSilenceMs(const std::vector<float>& x, int rate) {
  auto quiet = [&](size_t i) { return std::abs(x[i]) < 1e-4f; };
  size_t first = 0, last = x.size();
  while (first < last && quiet(first)) ++first;
  while (last > first && quiet(last - 1)) --last;
  size_t longest = 0;
  for (size_t i = first; i < last; ++i) {
    size_t run = i;
    while (run < last && quiet(run)) ++run;
    longest = std::max(longest, run - i);
    i = run;
  }
  return double(longest) * 1000 / rate;
}

void FilterChanges(benchmark::State& state) {
  constexpr int kRate = 48000;
  QTemporaryDir dir;
  const QString tone = dir.filePath("tone.wav");
  qlm::bench::makeTone(tone, 4 * kRate, 1000, kRate);
  const QString recorded = dir.filePath("played.wav");
  qlm::SystemClock clock;
  int changes = 0, sent = 0;
  for (auto _ : state) {
    const auto sink = qlm::bench::startSinkFor(state, qlm::bench::PulseSink::Kind::pipe, kRate);
    if (!sink) return;
    qlm::bench::SinkRecording recording(*sink, recorded);
    qlm::PlayerServiceSettings settings;
    settings.audioOutput = "pulse";
    auto player = std::make_shared<CountingPlayer>(settings, clock);
    {
      EqRig rig(dir.path(), player);
      player->sentAtMs.clear();
      bool ended = false;
      QObject::connect(player.get(), &qlm::AudioPlayerService::completed, [&ended] { ended = true; });
      QCoro::waitFor(player->open(tone));
      qlm::bench::waitUntil([] { return false; }, 500);
      for (changes = 0; changes < 40; ++changes) {
        rig.eq().setBandGain(5, changes % 2 ? 3.0 : -3.0);
        qlm::bench::waitUntil([] { return false; }, 60);
      }
      qlm::bench::waitUntil([&ended] { return ended; }, 10000);
    }
    QCoro::waitFor(player->dispose());
    recording.finish();
    sent = int(player->sentAtMs.size());
  }
  state.counters["filter_changes"] = changes;
  state.counters["changes_sent"] = sent;
  state.counters["longest_silence_ms"] =
      longestSilenceMs(qlm::bench::firstChannel(recorded, dir.filePath("left.raw")), kRate);
}

}  // namespace

BENCHMARK(FaderDrag)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(FilterChanges)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(EqualizerCpu)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv); }
