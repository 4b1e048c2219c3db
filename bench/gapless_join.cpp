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

#include "audio_tools.h"
#include "core/audio/mpv_audio_player_service.h"
#include "core/audio/playback_controller.h"
#include "core/db/library_database.h"
#include "core/prefs/preference_store.h"
#include "core/utils/clock.h"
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

// Plays `first` then `second` through the application's controller into `capture`; returns false
// when the second track's end was not reported in time.
bool playBothInto(const QString& folder, const QString& first, const QString& second,
                  const QString& capture) {
  qlm::ProviderContainer c;
  c.override(qlm::sharedPreferencesProvider, qlm::PreferenceStore::open(folder + "/preferences.json"));
  c.override(qlm::realmProvider, qlm::openAppRealm(folder));
  c.override(qlm::trackFileResolverProvider,
             std::make_shared<qlm::TrackFileResolver>([](const QString& p) { return p; }));
  qlm::PlayerServiceSettings settings;
  settings.audioOutput = "pcm:" + capture;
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
    if (!playBothInto(dir.path(), first, second, capture)) {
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

}  // namespace

BENCHMARK(GaplessJoin)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv); }
