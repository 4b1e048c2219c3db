#pragma once
// SmtcService ("smtc": system media transport controls) is the MPRIS 2 media-controls service.
// The system's media controls: the desktop's media overlay and media keys, spoken as MPRIS 2 on
// the session bus ("org.mpris.MediaPlayer2.quilmera", object /org/mpris/MediaPlayer2 with the
// interfaces org.mpris.MediaPlayer2 and org.mpris.MediaPlayer2.Player). It publishes the current
// queue item's title, artist, album, length and cover, the playing state, and the position (read
// when asked, with Seeked sent on every jump), and turns the controls' play, pause, play-pause,
// stop, next, previous, seek and set-position into calls of the playback controller. The rate
// follows the playback speed and the volume the player's (MPRIS's 0..1 for its 0..100); shuffle
// and the loop status are the queue's. Setting any of them changes the player's own setting.
//
// Play only resumes a paused player and pause only pauses a playing one; stop pauses and goes
// back to the start of the track. When the queue loses its current item the controls keep the
// last one. Without a session bus the application runs without media controls ("mpris: media
// controls unavailable: ..."; the log area is qlm.mpris). When another process holds the name, the MPRIS rule
// for more than one instance applies: the name gets ".instance<pid>".
//
// UI thread only; one per process (smtcServiceProvider).

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "core/audio/micros.h"
#include "core/di/provider.h"

namespace qlm {

class AudioPlayerService;
class Clock;
class QueueController;

struct SmtcActions {
  std::function<void()> togglePlay;
  std::function<void()> next;
  std::function<void()> previous;
  std::function<void(Micros)> seek;
  /// The playback speed, 0.25..4, and the user's volume, 0..100, as the player's own controls set
  /// them (kept across starts).
  std::function<void(double)> setRate;
  std::function<void(double)> setVolume;
  std::function<void()> raise;
  std::function<void()> quit;
};

struct SmtcParts {
  AudioPlayerService& player;
  QueueController& queue;
  Clock& clock;
  SmtcActions actions;
  /// The artwork file of an id, none when the store has none.
  std::function<std::optional<QString>(const QString& artworkId)> artworkFile;
};

class SmtcService : public QObject {
  Q_OBJECT
 public:
  static constexpr char kServiceName[] = "org.mpris.MediaPlayer2.quilmera";
  static constexpr char kObjectPath[] = "/org/mpris/MediaPlayer2";
  static constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";
  static constexpr double kMinimumRate = 0.25;
  static constexpr double kMaximumRate = 4.0;

  /// Whether the media controls can be used on `bus`, for the rest of the run. Never fails.
  static void ensureInitialized(const QDBusConnection& bus = QDBusConnection::sessionBus());
  static bool isAvailable();

  SmtcService(SmtcParts parts, QDBusConnection bus = QDBusConnection::sessionBus());
  ~SmtcService() override;

  /// Puts the controls on the bus and follows the queue and the player; does nothing when they
  /// are unavailable.
  void start();
  /// The bus name taken by start (empty before, or when unavailable).
  const QString& serviceName() const { return serviceName_; }

  // What the MPRIS interfaces read and call.
  QString playbackStatus() const;
  QVariantMap metadata() const { return metadata_; }
  qint64 positionUs() const;
  bool canSeek() const;
  void play();
  void pause();
  void playPause();
  void stop();
  void next();
  void previous();
  void seekBy(qint64 offsetUs);
  void setPosition(const QString& trackPath, qint64 positionUs);
  double rate() const;
  /// Held to the speeds the player knows; 0 pauses, as MPRIS asks; a negative rate is ignored.
  void setRate(double rate);
  double volume() const;
  /// Held to 0..1.
  void setVolume(double volume);
  bool shuffle() const;
  void setShuffle(bool on);
  /// "None", "Track" (repeat one) or "Playlist" (repeat all); another text is ignored.
  QString loopStatus() const;
  void setLoopStatus(const QString& status);
  void raise();
  void quit();

 signals:
  void seeked(qint64 positionUs);

 private:
  void onQueueChanged();
  void onPlayingChanged(bool playing);
  void onDurationChanged();
  void onPositionChanged(Micros position);
  /// Tells the controls about shuffle and loop status when the queue changed them.
  void announceModes();
  void announce(const QVariantMap& changed);
  void jumpTo(Micros position);
  qint64 withinTrack(Micros position) const;

  SmtcParts parts_;
  QDBusConnection bus_;
  QString serviceName_;
  QObject* exported_ = nullptr;  // owns the two adaptors; a child of this service
  std::optional<QString> publishedId_;
  QVariantMap metadata_;
  bool published_ = false;
  bool shuffleShown_ = false;
  QString loopShown_;
  // Where the position should be now if nobody seeks: for Seeked.
  Micros lastPosition_{0};
  qint64 lastPositionAtMs_ = 0;
  // Until then, reports away from a jump the controls asked for are the engine's old position.
  qint64 jumpSettlesByMs_ = 0;
};

/// Wired to the player, queue, playback controller, window, exit sequence and artwork store.
std::shared_ptr<SmtcService> makeSmtcService(ProviderContainer& container);

inline const Provider<SmtcService> smtcServiceProvider{"smtcServiceProvider", makeSmtcService};

}  // namespace qlm
