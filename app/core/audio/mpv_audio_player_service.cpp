#include "core/audio/mpv_audio_player_service.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <exception>

#include "core/audio/crossfade_curve.h"
#include "core/audio/engine_options.h"
#include "core/audio/filter_graph_threads.h"
#include "core/audio/tempo_guard.h"
#include "core/audio/volume_curve.h"
#include "core/diagnostics/playback_log.h"
#include "core/ui/background_task.h"
#include "core/utils/guarded.h"
#include "core/utils/log_categories.h"
#include "core/utils/signal_wait.h"
#include "core/utils/task.h"

namespace qlm {
namespace {

using namespace std::chrono_literals;

int engineCounter = 0;
constexpr auto kFadeTick = 40ms;
constexpr auto kSlowProperty = 500;  // ms
// How long an open waits for its file to start or fail; an engine that tells neither is left to it.
constexpr auto kSettleWait = 5000ms;

QString number(double v) { return QString::number(v, 'f', 4); }
QString seconds(Micros t) { return QString::number(t.count() / 1e6, 'f', 6); }
QStringList seekTo(Micros t) { return {QString("seek"), seconds(t), QString("absolute")}; }

bool isErrorReport(const QString& prefix, const QString& level, const QString& text) {
  static const QStringList prefixes{"file", "vd", "ad", "cplayer", "stream"};
  if (level != QLatin1String("error")) return false;
  return prefixes.contains(prefix) || (prefix == QLatin1String("ffmpeg") && text.startsWith("tcp:"));
}

// Sets a property and notes it when libmpv took long to apply it. An engine closed before it
// took the setting has no use for it: that is not a failure.
Task<void> setTimed(MpvEngine* engine, QString name, QString value) {
  QElapsedTimer timer;
  timer.start();
  try {
    co_await guarded(engine, engine->setProperty(name, value));
  } catch (const OwnerGone&) {
    co_return;  // the engine went with the setting; a failure of it went with it
  } catch (const AudioEngineError&) {
    if (engine->isShutDown()) co_return;
    throw;
  }
  if (timer.elapsed() > kSlowProperty)
    PlaybackLog::note(QString("setting %1 took %2 ms").arg(name, QString::number(timer.elapsed())));
}

}  // namespace

MpvAudioPlayerService::MpvAudioPlayerService(PlayerServiceSettings settings, Clock& clock)
    : settings_(std::move(settings)), clock_(clock) {
  active_ = newEngine();
  bind(*active_);
  applyVolume();
}

MpvAudioPlayerService::~MpvAudioPlayerService() = default;

std::unique_ptr<MpvEngine> MpvAudioPlayerService::newEngine() {
  const int number = ++engineCounter;
  auto engine =
      std::make_unique<MpvEngine>(playbackEngineOptions(settings_.audioOutput) + settings_.extraOptions);
  PlaybackLog::note(QString("engine %1 created").arg(number));
  for (const auto& [name, value] : EngineOptions{{"volume-max", "300"},
                                                 {"vid", "no"},
                                                 {"audio-display", "no"},
                                                 {"gapless-audio", "yes"},
                                                 {"prefetch-playlist", "yes"}})
    runInBackground(setTimed(engine.get(), name, value), lcPlayback, QStringLiteral("set ") + name);
  watchEngine(*engine, number);
  return engine;
}

void MpvAudioPlayerService::watchEngine(MpvEngine& engine, int number) {
  const QString tag = QString("engine %1 ").arg(number);
  connect(&engine, &MpvEngine::audioDeviceChanged, this,
          [tag](const QString& name, const QString& description) {
            PlaybackLog::note(tag + "audio device: " + name + " " + description);
          });
  connect(&engine, &MpvEngine::audioDevicesChanged, this, [tag](const QList<AudioDevice>& devices) {
    QStringList names;
    for (const auto& d : devices) names << (d.description.isEmpty() ? d.name : d.description);
    PlaybackLog::note(tag + "devices: " + names.join(" | "));
  });
  MpvEngine* source = &engine;
  connect(&engine, &MpvEngine::logMessage, this,
          [this, tag, source](const QString& prefix, const QString& level, const QString& text,
                              bool aboutFileLeft) {
            PlaybackLog::noteEngine(tag + "mpv " + level + " [" + prefix + "] " + text);
            if (level == QLatin1String("error") || level == QLatin1String("fatal")) {
              if (text.contains(QLatin1String("Audio filter initialized failed")))
                runInBackground(recoverFromFilterFailure(true), lcPlayback,
                                QStringLiteral("recover from a filter failure"));
              else if (text.contains(QLatin1String("Disabling filter")))
                runInBackground(recoverFromFilterFailure(false), lcPlayback,
                                QStringLiteral("recover from a filter failure"));
            }
            // The last errors of a file left behind (one damaged near its end, say) are not the
            // current track's: they are in the log only.
            if (aboutFileLeft || !isErrorReport(prefix, level, text) ||
                text.toLower().contains(QLatin1String("filter")))
              return;
            // A crossfade's next file can fail before the crossfade has made it the current one (a
            // file deleted after it was queued fails at once): its errors are told once it is.
            if (source == fadingIn_) return fadeInErrors_.append(text);
            if (source != active_.get()) return;
            // While libmpv moves on to the next file, its errors concern that file, and so do those
            // that name it while libmpv reads it ahead: they are told once the player has moved on
            // to it, so that they name the right track.
            if (source->isAdvancing() || (nextAppended_ && text.contains(*nextPath_)))
              advanceErrors_.append(text);
            else
              emit errorReported(text);
          });
}

void MpvAudioPlayerService::bind(MpvEngine& engine) {
  for (const auto& c : bound_) disconnect(c);
  bound_ = {
      connect(&engine, &MpvEngine::playingChanged, this,
              [this](bool playing) {
                PlaybackLog::note(playing ? QString("playing") : QString("paused"));
                emit playingChanged(playing);
              }),
      connect(&engine, &MpvEngine::positionChanged, this, &AudioPlayerService::positionChanged),
      connect(&engine, &MpvEngine::durationChanged, this, &AudioPlayerService::durationChanged),
      connect(&engine, &MpvEngine::endReached, this, &MpvAudioPlayerService::onEndReached),
      connect(&engine, &MpvEngine::advancedTo, this, &MpvAudioPlayerService::onAdvanced),
      connect(&engine, &MpvEngine::fileSettled, this, &MpvAudioPlayerService::onFileSettled),
      connect(&engine, &MpvEngine::failedUntold, this, &AudioPlayerService::errorReported),
      connect(&engine, &MpvEngine::advanceFailed, this,
              [this] {
                // The handed file could not be opened: the queue still moves on to it, as after an
                // open that failed, and its error report follows. Nothing was appended after it.
                if (nextPath_ && nextAppended_) return onAdvanced(*nextPath_);
                advanceErrors_.clear();  // about a file dropped or replaced meanwhile
              }),
  };
  emit playingChanged(engine.isPlaying());
  emit positionChanged(engine.position());
  emit durationChanged(engine.duration());
}

MpvEngine& MpvAudioPlayerService::active() {
  // The engines go only when the player closes. Work that still waited for them then (the next
  // song of one that ended just as the program quits) unwinds as work whose owner went: it is no
  // failure to tell.
  if (!active_) throw OwnerGone{};
  return *active_;
}

QList<MpvEngine*> MpvAudioPlayerService::engines() const {
  QList<MpvEngine*> list;
  for (const auto* e : {&active_, &fading_, &spare_})
    if (*e) list << e->get();
  return list;
}

int MpvAudioPlayerService::engineCount() const { return engines().size(); }
double MpvAudioPlayerService::activeEngineVolume() const { return activeVolume_; }

void MpvAudioPlayerService::applyVolume() {
  if (fading_ || !active_) return;  // during a fade the ticks apply it
  activeVolume_ = engineVolume(userVolume_, preGainDb_, 1.0);
  active_->setPropertyLater(QString("volume"), number(activeVolume_));
}

void MpvAudioPlayerService::setVolume(double volume) {
  const double kept = clampUserVolume(volume);
  if (kept == userVolume_) return;
  userVolume_ = kept;
  applyVolume();
  emit volumeChanged(userVolume_);
}

void MpvAudioPlayerService::setPreGainDb(double db) {
  preGainDb_ = clampPreGainDb(db);
  applyVolume();
}

Task<void> MpvAudioPlayerService::setEverywhere(QString name, QString value) {
  for (MpvEngine* e : engines()) co_await setTimed(e, name, value);
}

// `path` is taken by value: it may be nextPath_ itself, which is reset here.
void MpvAudioPlayerService::onAdvanced(QString path) {
  const QStringList errors = std::exchange(advanceErrors_, {});
  if (loadsUnderWay_ > 0) return;  // our own load replaces whatever libmpv moved on to
  ++loadGeneration_;
  nextPath_.reset();
  nextAppended_ = false;
  currentPath_ = path;
  PlaybackLog::note(QString("track ended, went on to ") + QFileInfo(path).fileName());
  QPointer<MpvAudioPlayerService> self(this);
  emit advanced(path);
  if (!self) return;
  for (const QString& error : errors) emit errorReported(error);
}

Task<void> MpvAudioPlayerService::load(MpvEngine& engine, QString path, bool play, Micros startAt,
                                       bool keepNext) {
  ++loadGeneration_;
  // Counted down even when the load fails; a service destroyed meanwhile is left alone.
  struct UnderWay {
    QPointer<MpvAudioPlayerService> service;
    explicit UnderWay(MpvAudioPlayerService* s) : service(s) { ++s->loadsUnderWay_; }
    ~UnderWay() {
      if (service) --service->loadsUnderWay_;
    }
  } underWay{this};
  QStringList command{QString("loadfile"), path, QString("replace")};
  if (startAt.count() > 0) command << QString("start=") + seconds(startAt);
  // A paused open pauses first, so that nothing of the new file sounds. A playing one resumes
  // only after the load: resuming an engine whose file has played out would let libmpv pause it
  // again before the new file arrives.
  if (!play) co_await engine.setPaused(true);
  // "replace" empties the engine's playlist, the next file handed before included; the command
  // goes out within this call, so no file handed meanwhile can slip in before it. A file kept is
  // handed again once the new one plays.
  if (&engine == active_.get()) {
    if (!keepNext) nextPath_.reset();
    nextAppended_ = false;
  }
  co_await engine.command(command);
  if (play) co_await engine.setPaused(false);
}

Task<void> MpvAudioPlayerService::open(QString path, std::optional<Micros> startAt, bool play) {
  QString line = QString("open ") + QFileInfo(path).fileName();
  if (!play) line += QString(" paused");
  if (startAt) line += QString(" at %1 s").arg(startAt->count() / 1'000'000);
  PlaybackLog::note(line);
  if (startAt && startAt->count() <= 0) startAt.reset();
  OpenStarted started =
      co_await chain_.run<OpenStarted>([&]() { return openOperation(path, play, startAt.has_value()); });
  if (!started.durationWait) co_return;
  if (!co_await std::move(*started.durationWait)) co_return;
  // Checked on the chain, just before the seek: a later open or crossfade queued meanwhile loads
  // another file first, and this seek is no longer wanted.
  co_await chain_.run<void>([&]() -> Task<void> {
    if (started.generation != loadGeneration_) co_return;
    co_await active().command(seekTo(*startAt));
  });
}

Task<MpvAudioPlayerService::OpenStarted> MpvAudioPlayerService::openOperation(QString path, bool play,
                                                                              bool waitDuration) {
  co_await endCrossfade();
  MpvEngine& engine = active();
  currentPath_ = path;
  OpenStarted started;
  if (waitDuration) started.durationWait = waitForDuration(&engine);  // armed before the load
  co_await load(engine, path, play);
  started.generation = loadGeneration_;
  co_await untilSettled(&engine);
  co_return started;
}

// The open is done once its file plays or has failed: a file handed to setNext right after it is
// then put behind a file that plays, or kept back from one that cannot. The load has been
// answered, so the next settling is this file's.
Task<void> MpvAudioPlayerService::untilSettled(MpvEngine* engine) {
  if (engine->isShutDown() || engine->hasStartedFile() || engine->hasFailedFile()) co_return;
  co_await nextEmission(engine, &MpvEngine::fileSettled, kSettleWait);
}

Task<bool> MpvAudioPlayerService::waitForDuration(MpvEngine* engine) {
  QElapsedTimer waited;
  waited.start();
  while (true) {
    const auto left = settings_.durationWait - std::chrono::milliseconds(waited.elapsed());
    if (left <= 0ms) co_return false;
    std::optional<Micros> reported;
    try {
      reported = co_await guarded(engine, nextEmission(engine, &MpvEngine::durationChanged, left));
    } catch (const OwnerGone&) {
      co_return false;  // the engine closed meanwhile: the open has nothing left to seek in
    }
    if (!reported) co_return false;
    if (reported->count() > 0) co_return true;
  }
}

Task<void> MpvAudioPlayerService::crossfadeTo(QString path, Micros duration) {
  co_await chain_.run<void>([&] { return crossfadeOperation(path, duration); });
}

// Not on the operation chain: the playlist change goes out at once, after every request sent
// before it, so a load under way (which empties the playlist) is never overtaken.
void MpvAudioPlayerService::setNext(std::optional<QString> path) {
  if (path == nextPath_ || !active_) return;
  dropNext();
  if (!path) return;
  PlaybackLog::note(QString("next ") + QFileInfo(*path).fileName());
  nextPath_ = path;
  appendNextOnceStarted();
}

// A short file can play out before libmpv has the file handed after it; libmpv then still goes on
// to that one by itself (and the engine resumes it). Reopening it here as well would start it a
// second time from its beginning and leave the screen on the file that ended: its start is told
// as every move to the next file is.
void MpvAudioPlayerService::onEndReached() {
  if (nextAppended_ && active_) {
    PlaybackLog::note(QString("track ended before the next one was handed; it follows"));
    return;
  }
  PlaybackLog::note(QString("track ended"));
  emit completed();
}

// A file that failed, also one that had started (its audio output refused it, or nothing of it
// decoded), is stopped: libmpv would go on to the file handed after it, which must not play under
// its name, and a stopped engine opens the file anew when play is pressed.
void MpvAudioPlayerService::onFileSettled() {
  if (!active_) return;
  if (!active_->hasFailedFile()) return appendNextOnceStarted();
  PlaybackLog::note(QString("the file failed; stopped"));
  nextAppended_ = false;  // "stop" empties the playlist; the next file is handed again after an open
  active_->commandLater({QString("stop")});
}

// libmpv goes on to the next entry of its playlist when a file ends, and also when it cannot be
// opened or decoded: the next file joins the playlist only once the current one plays, so that
// a broken file is never followed by the next one playing under its name.
void MpvAudioPlayerService::appendNextOnceStarted() {
  if (!nextPath_ || nextAppended_ || !active_ || !active_->hasStartedFile()) return;
  active_->commandLater({QString("loadfile"), *nextPath_, QString("append")});
  nextAppended_ = true;
}

void MpvAudioPlayerService::dropNext() {
  if (!nextPath_ || !active_) return;
  nextPath_.reset();
  advanceErrors_.clear();  // they were about the file dropped
  if (std::exchange(nextAppended_, false)) active_->commandLater({QString("playlist-clear")});
}

Task<void> MpvAudioPlayerService::crossfadeOperation(QString path, Micros duration) {
  PlaybackLog::note(
      QString("crossfade to %1 over %2 ms")
          .arg(QFileInfo(path).fileName(),
               QString::number(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count())));
  co_await endCrossfade();
  active();
  dropNext();  // the outgoing file fades out; nothing may follow it
  std::unique_ptr<MpvEngine> incoming = std::move(spare_);
  std::exception_ptr failure;
  try {
    if (!incoming) incoming = co_await prepareSpare();
    fadingIn_ = incoming.get();
    co_await incoming->setProperty(QString("volume"), QString("0"));
    co_await load(*incoming, path, true);
  } catch (...) {
    failure = std::current_exception();
  }
  fadingIn_ = nullptr;
  const QStringList errors = std::exchange(fadeInErrors_, {});
  if (failure) {
    // The incoming engine is given up, so no more than two engines ever live; the current track
    // plays on alone.
    if (incoming) co_await incoming->shutdown();
    std::rethrow_exception(failure);
  }
  fading_ = std::move(active_);
  active_ = std::move(incoming);
  currentPath_ = path;
  bind(*active_);
  fadeStartMs_ = clock_.monotonicMs();
  fadeTotalMs_ = fadeTotalMs(duration);
  scheduleFadeTick();
  // A file that failed before the bind is stopped as after an open. The outgoing track fades out
  // all the same, as at every change of track; nothing fades in.
  if (active_->hasFailedFile()) onFileSettled();
  // Told after the caller has taken the crossfade in: its queue moves on to the file only once the
  // crossfade has started, and the errors must name that file's track.
  if (!errors.isEmpty())
    QMetaObject::invokeMethod(
        this,
        [this, errors] {
          for (const QString& error : errors) emit errorReported(error);
        },
        Qt::QueuedConnection);
}

void MpvAudioPlayerService::scheduleFadeTick() {
  fadeTimer_ = clock_.startTimer(kFadeTick.count(), [this] { fadeTick(); });
}

Task<std::unique_ptr<MpvEngine>> MpvAudioPlayerService::prepareSpare() {
  auto engine = newEngine();
  // The chain goes first: its padding must be in place before the speed brings in the tempo filter.
  if (const QString chain = engineFilterChain(); !chain.isEmpty())
    co_await setTimed(engine.get(), QString("af"), chain);
  if (rate_ != 1.0) co_await setTimed(engine.get(), QString("speed"), number(rate_));
  co_return engine;
}

void MpvAudioPlayerService::fadeTick() {
  if (!fading_ || !active_) return;
  const qint64 elapsedMs = clock_.monotonicMs() - fadeStartMs_;
  const double x = double(elapsedMs) / double(fadeTotalMs_);
  const auto [outgoing, incoming] = crossfadeAmplitudes(x);
  lastFadeVolumes_ = {engineVolume(userVolume_, preGainDb_, outgoing),
                      engineVolume(userVolume_, preGainDb_, incoming)};
  fading_->setPropertyLater(QString("volume"), number(lastFadeVolumes_.first));
  active_->setPropertyLater(QString("volume"), number(lastFadeVolumes_.second));
  if (x >= 1)
    runInBackground(endCrossfade(), lcPlayback, QStringLiteral("end the crossfade"));
  else
    scheduleFadeTick();
}

Task<void> MpvAudioPlayerService::endCrossfade() {
  if (!fading_) co_return;
  fadeTimer_.reset();
  spare_ = std::move(fading_);
  activeVolume_ = engineVolume(userVolume_, preGainDb_, 1.0);
  // Both requests go out now, before any later operation can hand the spare a new file.
  auto fullVolume = active_->setProperty(QString("volume"), number(activeVolume_));
  const QStringList stopCommand{QString("stop")};
  auto stopOutgoing = spare_->command(stopCommand);
  try {
    co_await std::move(fullVolume);
    co_await std::move(stopOutgoing);
  } catch (const AudioEngineError& e) {
    PlaybackLog::note(QString("ending the crossfade: ") + e.what());
  }
}

Task<void> MpvAudioPlayerService::seek(Micros position) {
  co_await chain_.run<void>([&]() -> Task<void> { return active().command(seekTo(position)); });
}

Task<void> MpvAudioPlayerService::pause() {
  co_await chain_.run<void>([&]() -> Task<void> {
    co_await endCrossfade();
    co_await active().setPaused(true);
  });
}

Task<void> MpvAudioPlayerService::togglePlay() {
  co_await chain_.run<void>([&]() -> Task<void> {
    co_await endCrossfade();
    MpvEngine& engine = active();
    co_await engine.setPaused(engine.isPlaying() || engine.isStartingToPlay());
  });
}

Task<void> MpvAudioPlayerService::stop() {
  co_await chain_.run<void>([&]() -> Task<void> {
    co_await endCrossfade();
    nextPath_.reset();  // "stop" empties the playlist
    nextAppended_ = false;
    const QStringList command{QString("stop")};
    co_await active().command(command);
  });
}

Task<void> MpvAudioPlayerService::setRate(double rate) {
  co_await chain_.run<void>([&]() -> Task<void> {
    const double kept = std::clamp(rate, 0.25, 4.0);
    const bool paddingChanges = rateNeedsPadding(kept) != rateNeedsPadding(rate_);
    if (kept != rate_) {
      rate_ = kept;
      emit rateChanged(rate_);
    }
    // Leaving 1x, the padding is put in before the tempo filter comes; back at 1x, it goes after.
    if (paddingChanges && rateNeedsPadding(rate_)) co_await setEverywhere(QString("af"), engineFilterChain());
    co_await setEverywhere(QString("speed"), number(rate_));
    if (paddingChanges && !rateNeedsPadding(rate_))
      co_await setEverywhere(QString("af"), engineFilterChain());
  });
}

QString MpvAudioPlayerService::engineFilterChain() const {
  return filterChainForRate(withSingleThreadedGraphs(filterChain_), rate_);
}

Task<void> MpvAudioPlayerService::setAudioFilterChain(QString chain) {
  co_await chain_.run<void>([&]() -> Task<void> {
    filterChain_ = chain;
    return setEverywhere(QString("af"), engineFilterChain());
  });
}

QString MpvAudioPlayerService::audioFilterChain() const {
  return active_ ? withoutPadding(active_->propertyText(QString("af"))) : QString();
}

// On the chain like every engine operation: a failure reported while an open is loading waits for
// that open, then reloads whatever is current by then.
Task<void> MpvAudioPlayerService::recoverFromFilterFailure(bool reopen) {
  co_await chain_.run<void>([&]() -> Task<void> {
    if (filterChain_.isEmpty()) co_return;
    filterChain_.clear();
    for (MpvEngine* e : engines()) {
      try {
        co_await e->setProperty(QString("af"), engineFilterChain());
      } catch (const AudioEngineError& error) {
        PlaybackLog::note(QString("removing the filter chain failed: ") + error.what());
      }
    }
    preGainDb_ = 0;
    applyVolume();
    emit audioFilterFailed();
    if (!reopen || !currentPath_ || !active_) co_return;
    // Reload in the state the track was in: a paused track (as at start-up) must stay paused, and
    // one whose filters failed while it was opening, not yet playing, must still start. The
    // same file follows it as before.
    MpvEngine& engine = *active_;
    const bool play = engine.isPlaying() || (!engine.wantsPause() && !engine.hasStartedFile());
    co_await load(engine, *currentPath_, play, engine.position(), true);
  });
}

Micros MpvAudioPlayerService::position() const { return active_ ? active_->position() : Micros{0}; }
Micros MpvAudioPlayerService::duration() const { return active_ ? active_->duration() : Micros{0}; }
bool MpvAudioPlayerService::isPlaying() const { return active_ && active_->isPlaying(); }
bool MpvAudioPlayerService::isCrossfading() const { return fading_ != nullptr; }

Task<void> MpvAudioPlayerService::dispose() {
  if (!disposal_) {
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    disposal_ = done->future();
    runInBackground(runDisposal(done), lcPlayback, QStringLiteral("release an engine"));
  }
  co_await *disposal_;
}

Task<void> MpvAudioPlayerService::runDisposal(std::shared_ptr<QPromise<void>> done) {
  try {
    co_await chain_.run<void>([this] { return disposeOperation(); });
  } catch (const std::exception& e) {
    PlaybackLog::note(QString("closing the engines failed: ") + e.what());
  }
  done->finish();
}

Task<void> MpvAudioPlayerService::disposeOperation() {
  fadeTimer_.reset();
  for (const auto& c : bound_) disconnect(c);
  bound_.clear();
  for (auto* slot : {&active_, &fading_, &spare_}) {
    if (!*slot) continue;
    std::unique_ptr<MpvEngine> engine = std::move(*slot);
    disconnect(engine.get(), nullptr, this, nullptr);
    co_await engine->shutdown();
  }
}

std::shared_ptr<AudioPlayerService> makeAudioPlayerService(ProviderContainer& c) {
  PlayerServiceSettings settings;
  settings.audioOutput = audioOutputFromEnvironment();
  return std::make_shared<MpvAudioPlayerService>(settings, c.read(clockProvider));
}

}  // namespace qlm
