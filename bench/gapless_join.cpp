// Gapless figure: two tracks played one after the other through the playback controller (it hands
// the engine the next item's file while the first plays, and the engine goes on to it by itself)
// into a PCM capture. The join is gapless when the capture holds exactly the samples of both files: none
// added, none lost. Both tones are made at the capture's rate, so no resampling blurs the count.
//
// Counters: the sample frames of each input and of the capture, output minus inputs (must be 0), and
// how many joins the engine made by itself (1; 0 means the controller opened the second track).
// RealTimeJoin plays the same path in real time to a sound server and listens to the join.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCoroFuture>
#include <QTemporaryDir>
#include <cmath>
#include <optional>

#include "audio_tools.h"
#include "core/audio/mpv_audio_player_service.h"
#include "core/db/library_database.h"
#include "core/playback/playback_controller.h"
#include "core/prefs/preference_store.h"
#include "core/ui/user_notices.h"
#include "core/utils/clock.h"
#include "pulse_sink.h"
#include "qt_benchmark_main.h"
#include "support/fake_dialog_service.h"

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

// Notices have no window to show in: they go to the log, where a failure to play is seen.
struct LoggedNotices : qlm::UserNotices {
  void showNotice(const QString& text, const QString&, const QString&) override {
    qWarning("notice: %s", qPrintable(text));
  }
};

struct PlayedBoth {
  bool bothEnded = false;
  int engineJoins = 0;
};

// Plays `first` then `second` through the application's controller to `audioOutput` (a
// QLM_AUDIO_OUTPUT form); bothEnded is false when the second track's end was not reported in time.
// Throws what the controller throws.
PlayedBoth playBothOrThrow(const QString& folder, const QString& first, const QString& second,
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
  // No window: dialogs are dismissed and notices logged.
  c.override<qlm::DialogService>(qlm::dialogServiceProvider, std::make_shared<qlm::FakeDialogService>());
  c.override<qlm::UserNotices>(qlm::userNoticesProvider, std::make_shared<LoggedNotices>());

  int ended = 0, engineJoins = 0;
  QObject::connect(player.get(), &qlm::AudioPlayerService::completed, [&ended] { ++ended; });
  QObject::connect(player.get(), &qlm::AudioPlayerService::advanced, [&] { ++ended, ++engineJoins; });
  qlm::PlaybackController& controller = c.read(qlm::playbackControllerProvider);
  QCoro::waitFor(controller.playContext({trackOf("first", first), trackOf("second", second)}, 0));
  const bool bothEnded = qlm::bench::waitUntil([&] { return ended >= 2; }, 30000);
  // Closing the engine finishes the capture's header.
  QCoro::waitFor(player->dispose());
  return PlayedBoth{bothEnded, engineJoins};
}

// The same, with a failure reported on the benchmark (and the helper processes stopped as the
// stack unwinds) instead of ending the process; nullopt then.
std::optional<PlayedBoth> playBoth(benchmark::State& state, const QString& folder, const QString& first,
                                   const QString& second, const QString& audioOutput) {
  try {
    PlayedBoth played = playBothOrThrow(folder, first, second, audioOutput);
    if (!played.bothEnded) state.SkipWithError("the second track's end was not reported");
    return played.bothEnded ? std::optional(played) : std::nullopt;
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return std::nullopt;
  }
}

void GaplessJoin(benchmark::State& state) {
  QTemporaryDir dir;
  const QString first = dir.filePath("first.wav"), second = dir.filePath("second.flac");
  qlm::bench::makeTone(first, kFirstSamples, 440);
  qlm::bench::makeTone(second, kSecondSamples, 1000);
  const QString capture = dir.filePath("joined.wav");
  PlayedBoth played;
  for (auto _ : state) {
    const auto both = playBoth(state, dir.path(), first, second, "pcm:" + capture);
    if (!both) return;
    played = *both;
  }
  state.counters["engine_joins"] = played.engineJoins;
  const qint64 inputs = qlm::bench::sampleCount(first) + qlm::bench::sampleCount(second);
  const qint64 output = qlm::bench::sampleCount(capture);
  state.counters["first_samples"] = double(qlm::bench::sampleCount(first));
  state.counters["second_samples"] = double(qlm::bench::sampleCount(second));
  state.counters["output_samples"] = double(output);
  state.counters["output_rate"] = qlm::bench::sampleRate(capture);
  state.counters["added_samples"] = double(output - inputs);
}

// What a recording of two tones holds: the sound before the longest silence, the silence, and the
// sound after it. Silence is a run of samples below -80 dBFS (a tone crosses zero within a sample).
struct Join {
  qint64 firstHeard = 0, silence = 0, secondHeard = 0;
};

Join measureJoin(const std::vector<float>& x) {
  auto quiet = [&](size_t i) { return std::abs(x[i]) < 1e-4f; };
  size_t first = 0, last = x.size();
  while (first < last && quiet(first)) ++first;
  while (last > first && quiet(last - 1)) --last;
  size_t gapStart = first, gapEnd = first;
  for (size_t i = first; i < last; ++i) {
    size_t run = i;
    while (run < last && quiet(run)) ++run;
    if (run - i > gapEnd - gapStart) gapStart = i, gapEnd = run;
    i = run;
  }
  return Join{qint64(gapStart - first), qint64(gapEnd - gapStart), qint64(last - gapEnd)};
}

// The same two tracks in real time to a PulseAudio pipe sink, which keeps every sample it played:
// how long the join stays silent, and how many samples of each track never sounded.
void RealTimeJoin(benchmark::State& state) {
  constexpr int kRate = 48000;
  QTemporaryDir dir;
  const QString first = dir.filePath("first.wav"), second = dir.filePath("second.flac");
  constexpr qint64 kFirst = 120'001, kSecond = 72'007;
  qlm::bench::makeTone(first, kFirst, 440, kRate);
  qlm::bench::makeTone(second, kSecond, 1000, kRate);
  const QString recorded = dir.filePath("played.wav");
  PlayedBoth played;
  for (auto _ : state) {
    const auto sink = qlm::bench::startSinkFor(state, qlm::bench::PulseSink::Kind::pipe, kRate);
    if (!sink) return;
    qlm::bench::SinkRecording recording(*sink, recorded);
    const auto both = playBoth(state, dir.path(), first, second, "pulse");
    recording.finish();
    if (!both) return;
    played = *both;
  }
  const Join join = measureJoin(qlm::bench::firstChannel(recorded, dir.filePath("left.raw")));
  state.counters["engine_joins"] = played.engineJoins;
  state.counters["join_silence_ms"] = double(join.silence) * 1000 / kRate;
  state.counters["first_unheard"] = double(kFirst - join.firstHeard);
  state.counters["second_unheard"] = double(kSecond - join.secondHeard);
}

}  // namespace

BENCHMARK(RealTimeJoin)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(GaplessJoin)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return qlm::bench::runBenchmarksIn<QCoreApplication>(argc, argv); }
