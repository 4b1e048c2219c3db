// Crossfade power figure: the player's real-time crossfade from a 440 Hz tone into a 1 kHz tone of
// the same level, played to a PulseAudio null sink of our own and recorded from its monitor. Over
// the fade the summed power (windowed mean square of the mix) must stay within 1 dB of the steady
// level before it; the two tones stay apart in a window, so their powers add.
//
// Counters: the largest deviation in dB over the fade windows, the fade's span as recorded (s), the
// number of windows, and the steady level's RMS.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCoroFuture>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "audio_tools.h"
#include "core/audio/mpv_audio_player_service.h"
#include "core/utils/clock.h"
#include "pulse_sink.h"
#include "qt_benchmark_main.h"

namespace {

using namespace std::chrono_literals;

constexpr int kRate = 48000;
constexpr int kWindow = kRate / 10;  // 100 ms
constexpr int kHop = kRate / 20;     // 50 ms
constexpr double kToneAmplitude = 0.5;

// The amplitude of `frequency` in one window (Goertzel), for telling which tones sound there.
double toneAmplitude(const float* x, int n, double frequency) {
  const double w = 2 * M_PI * frequency / kRate, k = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (int i = 0; i < n; ++i) {
    const double s0 = x[i] + k * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return 2 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / n;
}

double meanSquare(const float* x, int n) {
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += double(x[i]) * x[i];
  return sum / n;
}

struct FadeFigures {
  double maxDeviationDb = 0, fadeSeconds = 0, steadyRms = 0;
  int windows = 0;
};

// Steady windows hold one tone only; fade windows hold both above 2 % of the full amplitude.
FadeFigures measureFade(const std::vector<float>& x) {
  std::vector<double> steady, fade;
  for (size_t at = 0; at + kWindow <= x.size(); at += kHop) {
    const float* w = x.data() + at;
    const double a = toneAmplitude(w, kWindow, 440), b = toneAmplitude(w, kWindow, 1000);
    const double power = meanSquare(w, kWindow);
    const double full = 0.9 * kToneAmplitude, faint = 0.02 * kToneAmplitude;
    if (a > full && b < faint) steady.push_back(power);
    if (a > faint && b > faint) fade.push_back(power);
  }
  FadeFigures f;
  if (steady.empty() || fade.empty()) return f;
  std::sort(steady.begin(), steady.end());
  const double reference = steady[steady.size() / 2];
  f.steadyRms = std::sqrt(reference);
  for (double p : fade)
    f.maxDeviationDb = std::max(f.maxDeviationDb, std::abs(10 * std::log10(p / reference)));
  f.windows = int(fade.size());
  f.fadeSeconds = double(fade.size()) * kHop / kRate;
  return f;
}

// Plays `from`, crossfades into `to` over `fade` after two seconds, and lets the fade finish.
void playCrossfade(const QString& from, const QString& to, qlm::Micros fade) {
  qlm::SystemClock clock;
  qlm::PlayerServiceSettings settings;
  settings.audioOutput = "pulse";
  qlm::MpvAudioPlayerService player(settings, clock);
  QCoro::waitFor(player.open(from));
  qlm::bench::waitUntil([&] { return player.position() >= 2s; }, 10000);
  QCoro::waitFor(player.crossfadeTo(to, fade));
  qlm::bench::waitUntil([&] { return !player.isCrossfading(); }, 20000);
  qlm::bench::waitUntil([] { return false; }, 1500);
  QCoro::waitFor(player.stop());
  QCoro::waitFor(player.dispose());
}

void CrossfadePower(benchmark::State& state) {
  QTemporaryDir dir;
  const QString low = dir.filePath("440.wav"), high = dir.filePath("1000.wav");
  qlm::bench::makeTone(low, 8 * kRate, 440, kRate);
  qlm::bench::makeTone(high, 8 * kRate, 1000, kRate);
  const QString recorded = dir.filePath("monitor.wav");
  FadeFigures figures;
  for (auto _ : state) {
    const auto sink = qlm::bench::startSinkFor(state, qlm::bench::PulseSink::Kind::null, kRate);
    if (!sink) return;
    qlm::bench::SinkRecording recording(*sink, recorded);
    playCrossfade(low, high, 3s);
    recording.finish();
    figures = measureFade(qlm::bench::firstChannel(recorded, dir.filePath("left.raw")));
  }
  if (figures.windows == 0) state.SkipWithError("no crossfade was heard in the recording");
  state.counters["max_deviation_db"] = figures.maxDeviationDb;
  state.counters["fade_s"] = figures.fadeSeconds;
  state.counters["fade_windows"] = figures.windows;
  state.counters["steady_rms"] = figures.steadyRms;
}

}  // namespace

BENCHMARK(CrossfadePower)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv); }
