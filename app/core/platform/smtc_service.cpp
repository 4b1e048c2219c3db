/*
 * Links desktop media clients with the player over D-Bus. Client calls come in through the two
 * adaptors and go out as actions or queue changes; signals from the queue and the engine come back
 * and are sent as PropertiesChanged and Seeked. ensureInitialized must have found a bus before
 * start, which otherwise does nothing. The service remembers the track and modes it last
 * published, to tell what has changed, and the last position with its time, to tell a jump from
 * normal playing.
 */
#include "core/platform/smtc_service.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <cmath>

#include "core/audio/audio_player_service.h"
#include "core/platform/app_exit.h"
#include "core/platform/desktop_hooks.h"
#include "core/platform/mpris_metadata.h"
#include "core/platform/mpris_player_adaptor.h"
#include "core/platform/mpris_root_adaptor.h"
#include "core/platform/window_service.h"
#include "core/playback/playback_controller.h"
#include "core/playback/playback_speed.h"
#include "core/playback/player_volume.h"
#include "core/playback/queue_controller.h"
#include "core/ui/background_task.h"
#include "core/ui/user_notices.h"
#include "core/utils/clock.h"
#include "core/utils/log_categories.h"

namespace qlm {
namespace {

// Shared by the whole process: false until a bus is found, and false again when start cannot
// register.
bool available = false;

// A position further than this from where playing on would have taken it is a jump.
constexpr qint64 kJumpToleranceUs = 1'500'000;
// How long the engine may go on reporting where it was before it lands on a jump we asked for.
constexpr qint64 kJumpSettleMs = 2'000;

// One table serves both directions, mode to name and name to mode, so the two cannot drift apart.
struct LoopName {
  RepeatMode mode;
  const char* name;
};
constexpr LoopName kLoopNames[] = {
    {RepeatMode::off, "None"}, {RepeatMode::one, "Track"}, {RepeatMode::all, "Playlist"}};

// Without a session bus (a bare X server, a test) the player simply runs without them.
void reportUnavailable(const QString& why) {
  qCInfo(lcMpris).noquote() << "mpris: media controls unavailable:" << why;
}

}  // namespace

void SmtcService::ensureInitialized(const QDBusConnection& bus) {
  if (bus.isConnected()) {
    available = true;
    return;
  }
  const QDBusError error = bus.lastError();
  reportUnavailable(error.isValid() ? error.message() : QStringLiteral("no session bus"));
}

bool SmtcService::isAvailable() { return available; }

SmtcService::SmtcService(SmtcParts parts, QDBusConnection bus)
    : parts_(std::move(parts)), bus_(std::move(bus)) {}

// The name is set only after a successful start, so an empty one means there is nothing to take
// back.
SmtcService::~SmtcService() {
  if (serviceName_.isEmpty()) return;
  bus_.unregisterObject(QString::fromLatin1(kObjectPath));
  bus_.unregisterService(serviceName_);
}

void SmtcService::start() {
  // A second start is ignored while the object is exported.
  if (!available || exported_) return;
  exported_ = new QObject(this);
  // The adaptors belong to exported_ as its children, which is where ExportAdaptors finds them;
  // deleting it removes both.
  new MprisRootAdaptor(exported_, *this);
  new MprisPlayerAdaptor(exported_, *this);
  QString name = QString::fromLatin1(kServiceName);
  // The object is registered before the name, so a client that sees the name finds the object.
  // When the plain name is taken, for example by another running instance, process 4321 tries the
  // same name with ".instance4321" added; name then holds whichever was obtained.
  const bool registered =
      bus_.registerObject(QString::fromLatin1(kObjectPath), exported_, QDBusConnection::ExportAdaptors) &&
      (bus_.registerService(name) ||
       bus_.registerService(name += QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid())));
  if (!registered) {
    available = false;
    reportUnavailable(bus_.lastError().isValid() ? bus_.lastError().message()
                                                 : QStringLiteral("cannot take the bus name"));
    // Undoes a half-finished registration, for the object may be exported although both names
    // failed.
    bus_.unregisterObject(QString::fromLatin1(kObjectPath));
    delete exported_;
    exported_ = nullptr;
    return;
  }
  serviceName_ = name;
  // Connected only after registration, so a service without a bus does no work on player changes.
  connect(&parts_.queue, &QueueController::stateChanged, this, &SmtcService::onQueueChanged);
  connect(&parts_.player, &AudioPlayerService::playingChanged, this, &SmtcService::onPlayingChanged);
  connect(&parts_.player, &AudioPlayerService::durationChanged, this, &SmtcService::onDurationChanged);
  connect(&parts_.player, &AudioPlayerService::positionChanged, this, &SmtcService::onPositionChanged);
  connect(&parts_.player, &AudioPlayerService::rateChanged, this, [this] {
    announce({{QStringLiteral("Rate"), rate()}});
  });
  connect(&parts_.player, &AudioPlayerService::volumeChanged, this, [this] {
    announce({{QStringLiteral("Volume"), volume()}});
  });
  // Noted before the first onQueueChanged, so that it does not announce modes which a new client
  // reads for itself.
  shuffleShown_ = shuffle();
  loopShown_ = loopStatus();
  onQueueChanged();
}

QString SmtcService::playbackStatus() const {
  if (parts_.player.isPlaying()) return QStringLiteral("Playing");
  // Paused once any track has been published, even if the queue has since become empty; Stopped
  // only before that.
  return published_ ? QStringLiteral("Paused") : QStringLiteral("Stopped");
}

qint64 SmtcService::positionUs() const { return withinTrack(parts_.player.position()); }

// MPRIS positions lie within the track: never below 0, never past the length the controls show.
qint64 SmtcService::withinTrack(Micros position) const {
  const qint64 us = std::max<qint64>(0, position.count());
  // Reads 0 when no length is published, and then only the lower bound holds.
  const qint64 length = metadata_.value(QStringLiteral("mpris:length")).toLongLong();
  return length > 0 ? std::min(us, length) : us;
}

bool SmtcService::canSeek() const { return parts_.player.duration().count() > 0; }

// Play only resumes and pause only pauses: the playing state is read at the moment of the press.
void SmtcService::play() {
  if (!parts_.player.isPlaying()) parts_.actions.togglePlay();
}

void SmtcService::pause() {
  if (parts_.player.isPlaying()) parts_.actions.togglePlay();
}

void SmtcService::playPause() { parts_.actions.togglePlay(); }

// Stopping is pausing and going back to the start; the track stays published.
void SmtcService::stop() {
  pause();
  jumpTo(Micros(0));
}

void SmtcService::next() { parts_.actions.next(); }
void SmtcService::previous() { parts_.actions.previous(); }

void SmtcService::seekBy(qint64 offsetUs) {
  // At 10 s, an offset of -20 s gives 0. At 170 s of a 180 s track, +20 s gives 190 s and skips to
  // the next track, while +10 s seeks to the very end.
  const qint64 target = std::max<qint64>(0, positionUs() + offsetUs);
  const qint64 length = parts_.player.duration().count();
  if (length > 0 && target > length) {
    next();  // past the end, as MPRIS asks
    return;
  }
  jumpTo(Micros(target));
}

void SmtcService::setPosition(const QString& trackPath, qint64 positionUs) {
  // A request for another track than the current one, or outside the track, is ignored.
  if (!publishedId_ || trackPath != mprisTrackPath(*publishedId_)) return;
  const qint64 length = parts_.player.duration().count();
  if (positionUs < 0 || (length > 0 && positionUs > length)) return;
  jumpTo(Micros(positionUs));
}

double SmtcService::rate() const { return parts_.player.rate(); }

void SmtcService::setRate(double rate) {
  // Not-a-number must go before the clamp, which cannot order it; negative rates are refused, as
  // there is no backward playing.
  if (!std::isfinite(rate) || rate < 0) return;
  // MPRIS treats a rate of 0 as a pause. Other values are clamped, so a tiny rate becomes the
  // minimum.
  if (rate == 0) {
    pause();
    return;
  }
  parts_.actions.setRate(std::clamp(rate, kMinimumRate, kMaximumRate));
}

double SmtcService::volume() const { return parts_.player.volume() / 100.0; }

void SmtcService::setVolume(double volume) {
  if (!std::isfinite(volume)) return;
  // MPRIS counts from 0 to 1, the player from 0 to 100: 0.5 becomes 50, and 1.4 becomes 100.
  parts_.actions.setVolume(std::clamp(volume, 0.0, 1.0) * 100.0);
}

bool SmtcService::shuffle() const { return parts_.queue.state().shuffleEnabled; }

void SmtcService::setShuffle(bool on) {
  // The queue offers only a toggle, so asking for the state it already has must do nothing.
  if (on != shuffle()) parts_.queue.toggleShuffle();
}

QString SmtcService::loopStatus() const {
  for (const LoopName& loop : kLoopNames)
    if (loop.mode == parts_.queue.state().repeatMode) return QString::fromLatin1(loop.name);
  return QStringLiteral("None");
}

void SmtcService::setLoopStatus(const QString& status) {
  // A name that is not in the table leaves the repeat mode as it is.
  for (const LoopName& loop : kLoopNames)
    if (status == QLatin1String(loop.name)) parts_.queue.setRepeat(loop.mode);
}

void SmtcService::raise() { parts_.actions.raise(); }
void SmtcService::quit() { parts_.actions.quit(); }

// Takes the target as the new base at once, so that the engine's later report of it is no second
// jump. Clients are told right away, and for two seconds positions that do not fit the target are
// ignored.
void SmtcService::jumpTo(Micros position) {
  parts_.actions.seek(position);
  lastPosition_ = position;
  lastPositionAtMs_ = parts_.clock.monotonicMs();
  jumpSettlesByMs_ = lastPositionAtMs_ + kJumpSettleMs;
  emit seeked(position.count());
}

void SmtcService::announceModes() {
  QVariantMap changed;
  // The shown value is updated in the same step, so each change is announced once.
  if (shuffle() != shuffleShown_) changed.insert(QStringLiteral("Shuffle"), shuffleShown_ = shuffle());
  if (loopStatus() != loopShown_) changed.insert(QStringLiteral("LoopStatus"), loopShown_ = loopStatus());
  if (!changed.isEmpty()) announce(changed);
}

void SmtcService::onQueueChanged() {
  announceModes();
  // A queue without a current item changes nothing: the controls keep the last track.
  const std::optional<QueueItem> current = parts_.queue.state().current();
  if (!current) return;
  const bool sameTrack = publishedId_ == current->id();
  // Until the engine reports the new file's length, the library's length stands for it.
  const qint64 engineLength = parts_.player.duration().count();
  // For a new track the engine may still report the previous file's length, so its figure counts
  // only once the track is the published one. The library's milliseconds become microseconds:
  // 180000 gives 180000000.
  const qint64 lengthUs = sameTrack && engineLength > 0 ? engineLength : current->durationMs() * 1000;
  const std::optional<QString> artwork =
      current->artworkId().isEmpty() ? std::nullopt : parts_.artworkFile(current->artworkId());
  QVariantMap next = mprisMetadata(*current, lengthUs, artwork);
  // Many queue changes leave the current track alone; equal metadata is not sent again.
  if (sameTrack && next == metadata_) return;
  if (!sameTrack) {
    lastPositionAtMs_ = 0;  // the new track's first position is no jump
    jumpSettlesByMs_ = 0;
  }
  // The track is recorded before announcing, because playbackStatus depends on published_.
  publishedId_ = current->id();
  published_ = true;
  metadata_ = std::move(next);
  announce({{QStringLiteral("Metadata"), metadata_}, {QStringLiteral("PlaybackStatus"), playbackStatus()}});
}

void SmtcService::onPlayingChanged(bool) {
  announce({{QStringLiteral("PlaybackStatus"), playbackStatus()}});
  // Keeps the base that jumpTo set; the engine's old position would make the landing look like
  // another jump.
  if (parts_.clock.monotonicMs() < jumpSettlesByMs_) return;  // the engine may not be there yet
  // Without a new base, the time spent paused would count as played: after 10 s of pause, the
  // first position would seem 10 s behind and be sent as a jump.
  lastPosition_ = parts_.player.position();
  lastPositionAtMs_ = parts_.clock.monotonicMs();
}

void SmtcService::onDurationChanged() {
  announce({{QStringLiteral("CanSeek"), canSeek()}});
  // While no length is known, the library's length stays published.
  if (!publishedId_ || parts_.player.duration().count() <= 0) return;
  // Written into the kept map, so that the next onQueueChanged for this track compares equal and
  // sends nothing.
  metadata_.insert(QStringLiteral("mpris:length"), qint64(parts_.player.duration().count()));
  announce({{QStringLiteral("Metadata"), metadata_}});
}

void SmtcService::onPositionChanged(Micros position) {
  const qint64 now = parts_.clock.monotonicMs();
  // 0 means there is no base yet, so the first position of a track is only recorded.
  if (lastPositionAtMs_ != 0) {
    // Milliseconds become microseconds of track time: 500 ms at rate 2 is 1000000. From a base of
    // 10 s, 11 s is then expected; a report of 11.2 s is normal, one of 30 s is a jump.
    const qint64 elapsedUs =
        parts_.player.isPlaying() ? qint64(double(now - lastPositionAtMs_) * 1000 * parts_.player.rate()) : 0;
    const qint64 expected = lastPosition_.count() + elapsedUs;
    const bool away = std::abs(position.count() - expected) > kJumpToleranceUs;
    // After a jump from 10 s to 60 s, a late report of 10.2 s is dropped and the base stays at 60
    // s. Once the two seconds are over, such a report counts as a real jump and is sent.
    if (away && now < jumpSettlesByMs_) return;  // reported before the engine took our jump
    jumpSettlesByMs_ = 0;
    if (away) emit seeked(withinTrack(position));
  }
  lastPosition_ = position;
  lastPositionAtMs_ = now;
}

// Qt does not send PropertiesChanged for adaptor properties, so the message is built by hand.
// Before registration has succeeded there is nobody to tell.
void SmtcService::announce(const QVariantMap& changed) {
  if (serviceName_.isEmpty()) return;
  QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath),
                                                   QStringLiteral("org.freedesktop.DBus.Properties"),
                                                   QStringLiteral("PropertiesChanged"));
  // The empty list is the signal's third part, the properties changed without a value; here the
  // values are sent along.
  signal << QString::fromLatin1(kPlayerInterface) << changed << QStringList();
  bus_.send(signal);
}

std::shared_ptr<SmtcService> makeSmtcService(ProviderContainer& c) {
  // The controller is read at each press, not now; the container is held by reference and must
  // outlive the service.
  const auto controller = [&c]() -> PlaybackController& { return c.read(playbackControllerProvider); };
  // Makes a button's action from a controller method: it runs in the background, and a failure is
  // given to the user notices as well as the log category. The text is kept as a pointer, so pass
  // string literals.
  const auto transport = [&c, controller](Task<> (PlaybackController::*operation)(), const char* what) {
    return [&c, controller, operation, what] {
      runInBackground((controller().*operation)(), lcMpris, QString::fromLatin1(what),
                      &c.read(userNoticesProvider));
    };
  };
  SmtcActions actions;
  actions.togglePlay = transport(&PlaybackController::togglePlay, "play or pause from the media controls");
  actions.next = transport(&PlaybackController::next, "skip to the next track from the media controls");
  actions.previous = transport(&PlaybackController::previous, "go back from the media controls");
  actions.seek = [&c, controller](Micros position) {
    runInBackground(controller().seek(position), lcMpris, QStringLiteral("seek from the media controls"),
                    &c.read(userNoticesProvider));
  };
  actions.setRate = [&c](double rate) {
    // Unlike the transport actions, this passes no user notices.
    runInBackground(c.read(playbackSpeedProvider).set(rate), lcMpris,
                    QStringLiteral("change the speed from the media controls"));
  };
  actions.setVolume = [&c](double volume) { c.read(playerVolumeProvider).set(volume); };
  actions.raise = [&c] { c.read(windowServiceProvider).showAndFocus(); };
  actions.quit = [&c] {
    runInBackground(c.read(appExitProvider).quit(), lcQuit, QStringLiteral("quit from the media controls"));
  };
  // The artwork hook is read now, so start-up must have filled the hooks before this service is
  // first asked for.
  return std::make_shared<SmtcService>(
      SmtcParts{c.read(playerServiceProvider), c.read(queueControllerProvider), c.read(clockProvider),
                std::move(actions), c.read(desktopHooksProvider).artworkFile});
}

}  // namespace qlm
