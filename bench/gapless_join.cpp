// Gapless figure: two tracks played one after the other through the playback controller (its end of
// track opens the next item in the same engine, which keeps the audio output open) into a PCM
// capture. The join is gapless when the capture holds exactly the samples of both files: none added,
// none lost. Both tones are made at the capture's rate, so no resampling blurs the count.
//
// Counters: the sample frames of each input and of the capture, and output minus inputs (must be 0).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCoroFuture>
#include <QTemporaryDir>
#include <cmath>

#include "audio_tools.h"
#include "core/audio/mpv_audio_player_service.h"
#include "core/audio/playback_controller.h"
#include "core/db/library_database.h"
#include "core/prefs/preference_store.h"
#include "core/utils/clock.h"
#include "pulse_null_sink.h"
#include "qt_benchmark_main.h"

namespace {

constexpr qint64 kFirstSamples = 110'251;  // 2.5 s and one odd frame at 44.1 kHz
constexpr qint64 kSecondSamples = 77'777;

qlm::Track trackOf(const QString& id, const QString& file) {
  qlm::Track t;
  t.id = id;
  t.title = id;
  t.filePath = file;
  return t;
}

// Plays `first` then `second` through the application's controller to `audioOutput` (a
// QLM_AUDIO_OUTPUT form); returns false when the second track's end was not reported in time.
bool playBoth(const QString& folder, const QString& first, const QString& second,
              const QString& audioOutput) {
  qlm::ProviderContainer c;
  c.override(qlm::sharedPreferencesProvider, qlm::PreferenceStore::open(folder + "/preferences.json"));
  c.override(qlm::realmProvider, qlm::openAppRealm(folder));
  c.override(qlm::trackFileResolverProvider,
             std::make_shared<qlm::TrackFileResolver>([](const QString& p) { return p; }));
  qlm::PlayerServiceSettings settings;
  settings.audioOutput = audioOutput;
  auto player = std::make_shared<qlm::MpvAudioPlayerService>(settings, c.read(qlm::clockProvider));
  c.override<qlm::AudioPlayerService>(qlm::playerServiceProvider, player);

  int ended = 0;
  QObject::connect(player.get(), &qlm::AudioPlayerService::completed, [&ended] { ++ended; });
  qlm::PlaybackController& controller = c.read(qlm::playbackControllerProvider);
  QCoro::waitFor(controller.playContext({trackOf("first", first), trackOf("second", second)}, 0));
  const bool bothEnded = qlm::bench::waitUntil([&] { return ended >= 2; }, 30000);
  // Closing the engine finishes the capture's header.
  QCoro::waitFor(player->dispose());
  return bothEnded;
}

void GaplessJoin(benchmark::State& state) {
  QTemporaryDir dir;
  const QString first = dir.filePath("first.wav"), second = dir.filePath("second.flac");
  qlm::bench::makeTone(first, kFirstSamples, 440);
  qlm::bench::makeTone(second, kSecondSamples, 1000);
  const QString capture = dir.filePath("joined.wav");
  for (auto _ : state) {
    if (!playBoth(dir.path(), first, second, "pcm:" + capture)) {
      state.SkipWithError("the second track's end was not reported");
      return;
    }
  }
  const qint64 inputs = qlm::bench::sampleCount(first) + qlm::bench::sampleCount(second);
  const qint64 output = qlm::bench::sampleCount(capture);
  state.counters["first_samples"] = double(qlm::bench::sampleCount(first));
  state.counters["second_samples"] = double(qlm::bench::sampleCount(second));
  state.counters["output_samples"] = double(output);
  state.counters["output_rate"] = qlm::bench::sampleRate(capture);
  state.counters["added_samples"] = double(output - inputs);
}

struct Silence {
  qint64 soundSamples = 0;  ///< from the first to the last sound, without the silences between
  qint64 innerSilence = 0;  ///< samples of silence between the first and the last sound
};

// Silence is a run of at least two samples below -80 dBFS (a tone crosses zero within one sample).
Silence measureSilence(const std::vector<float>& x) {
  constexpr float kQuiet = 1e-4f;
  auto loud = [&](size_t i) { return std::abs(x[i]) >= kQuiet; };
  size_t first = 0, last = x.size();
  while (first < x.size() && !loud(first)) ++first;
  while (last > first && !loud(last - 1)) --last;
  Silence s;
  for (size_t i = first; i < last;) {
    size_t run = i;
    while (run < last && !loud(run)) ++run;
    if (run - i >= 2) s.innerSilence += qint64(run - i);
    i = run == i ? i + 1 : run;
  }
  s.soundSamples = qint64(last - first) - s.innerSilence;
  return s;
}

// The same two tracks in real time to a PulseAudio null sink: how long the join stays silent.
void RealTimeJoin(benchmark::State& state) {
  constexpr int kRate = 48000;
  QTemporaryDir dir;
  const QString first = dir.filePath("first.wav"), second = dir.filePath("second.flac");
  qlm::bench::makeTone(first, 120'001, 440, kRate);
  qlm::bench::makeTone(second, 72'007, 1000, kRate);
  const QString recorded = dir.filePath("monitor.wav");
  for (auto _ : state) {
    const auto sink = qlm::bench::startSinkFor(state, kRate);
    if (!sink) return;
    qlm::bench::MonitorRecording recording(*sink, kRate, recorded);
    const bool bothEnded = playBoth(dir.path(), first, second, "pulse");
    recording.finish();
    if (!bothEnded) {
      state.SkipWithError("the second track's end was not reported");
      return;
    }
  }
  const Silence s = measureSilence(qlm::bench::firstChannel(recorded, dir.filePath("left.raw")));
  state.counters["join_silence_ms"] = double(s.innerSilence) * 1000 / kRate;
  state.counters["sound_samples"] = double(s.soundSamples);
  state.counters["sound_minus_inputs"] = double(s.soundSamples - 120'001 - 72'007);
}

}  // namespace

BENCHMARK(RealTimeJoin)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(GaplessJoin)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv); }
