#pragma once
// PlayerStatus: the active engine's position, duration and playing flag as QML-readable properties.
// It starts from the service's current values and follows every change, so screens, the media
// controls and the lyrics panel read one value instead of subscribing to the service themselves.

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include "core/audio/audio_player_service.h"

namespace qlm {

class PlayerStatus : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("read from the player")
  Q_PROPERTY(qint64 positionMs READ positionMs NOTIFY positionChanged)
  Q_PROPERTY(qint64 durationMs READ durationMs NOTIFY durationChanged)
  Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
 public:
  /// Follows `service`, which must outlive this object.
  explicit PlayerStatus(AudioPlayerService& service);

  Micros position() const { return position_; }
  Micros duration() const { return duration_; }
  qint64 positionMs() const { return position_.count() / 1000; }
  qint64 durationMs() const { return duration_.count() / 1000; }
  bool playing() const { return playing_; }

 signals:
  void positionChanged();
  void durationChanged();
  void playingChanged();

 private:
  Micros position_, duration_;
  bool playing_;
};

inline const Provider<PlayerStatus> playerStatusProvider{
    "playerStatusProvider",
    [](ProviderContainer& c) { return std::make_shared<PlayerStatus>(c.read(playerServiceProvider)); }};
// The position, duration and playing flag are three views of one status object.
inline const Provider<PlayerStatus> positionProvider{
    "positionProvider", [](ProviderContainer& c) { return c.shared(playerStatusProvider); }};
inline const Provider<PlayerStatus> durationProvider{
    "durationProvider", [](ProviderContainer& c) { return c.shared(playerStatusProvider); }};
inline const Provider<PlayerStatus> isPlayingProvider{
    "isPlayingProvider", [](ProviderContainer& c) { return c.shared(playerStatusProvider); }};

}  // namespace qlm
