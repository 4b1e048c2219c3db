#pragma once
// The player screens' view of playback (QML `Player`): the current queue item, the queue's modes,
// the engine's position and volume, the current track's favourite flag, and the user's transport
// actions. Rules live here; the now-playing screen, the mini player and the shortcuts only bind.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantList>
#include <optional>

#include "core/db/track.h"
#include "core/di/provider.h"
#include "core/playback/player_status.h"
#include "core/playback/queue_controller.h"
#include "core/playback/sleep_timer_controller.h"
#include "core/utils/task.h"
#include "shared/widgets/menu_entry.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class PlaybackController;
class NoticeService;
class TrackRepository;
class LibraryTracks;

class PlayerState : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Player)
  QML_SINGLETON
  Q_PROPERTY(qlm::PlayerStatus* status READ status CONSTANT)
  Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY queueChanged)
  Q_PROPERTY(QString currentId READ currentId NOTIFY queueChanged)
  Q_PROPERTY(QString title READ title NOTIFY queueChanged)
  /// Artist and album joined by " – ".
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY queueChanged)
  Q_PROPERTY(QString artworkId READ artworkId NOTIFY queueChanged)
  Q_PROPERTY(int queueCount READ queueCount NOTIFY queueChanged)
  /// 0 off, 1 all, 2 one.
  Q_PROPERTY(int repeatMode READ repeatMode NOTIFY queueChanged)
  Q_PROPERTY(bool shuffleEnabled READ shuffleEnabled NOTIFY queueChanged)
  /// The current item's track is in the library, and its file is not known to be missing.
  Q_PROPERTY(bool inLibrary READ inLibrary NOTIFY trackChanged)
  Q_PROPERTY(bool fileMissing READ fileMissing NOTIFY trackChanged)
  Q_PROPERTY(bool isFavorite READ isFavorite NOTIFY trackChanged)
  Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
  Q_PROPERTY(double speed READ speed NOTIFY speedChanged)
  /// The speed sheet: the speed with two decimals ("1.25×"), the slider's value (held to its
  /// 0.5..2 range) and the preset chips [{value, label, selected}].
  Q_PROPERTY(QString speedText READ speedText NOTIFY speedChanged)
  Q_PROPERTY(double speedSliderValue READ speedSliderValue NOTIFY speedChanged)
  Q_PROPERTY(QVariantList speedChips READ speedChips NOTIFY speedChanged)
  /// The equalizer is switched on (the button bar lights its button).
  Q_PROPERTY(bool equalizerOn READ equalizerOn NOTIFY equalizerOnChanged)
  Q_PROPERTY(qlm::SleepTimerController* sleepTimer READ sleepTimer CONSTANT)

 public:
  explicit PlayerState(ProviderContainer& c);
  static PlayerState* create(QQmlEngine*, QJSEngine* js);

  PlayerStatus* status() const { return status_.get(); }
  bool hasCurrent() const { return current().has_value(); }
  QString currentId() const;
  QString title() const;
  QString subtitle() const;
  QString artworkId() const;
  int queueCount() const { return int(queue_->state().items.size()); }
  int repeatMode() const { return static_cast<int>(queue_->state().repeatMode); }
  bool shuffleEnabled() const { return queue_->state().shuffleEnabled; }
  bool inLibrary() const { return track_.has_value(); }
  bool fileMissing() const { return track_ && track_->isMissing; }
  bool isFavorite() const { return track_ && track_->isFavorite; }
  double volume() const;
  double speed() const;
  Q_INVOKABLE QString formatSpeed(double speed) const;
  /// Two decimals and "×": 1.00×, 0.75×.
  Q_INVOKABLE QString formatSpeedExact(double speed) const;
  QString speedText() const { return formatSpeedExact(speed()); }
  double speedSliderValue() const;
  QVariantList speedChips() const;
  /// A chip's speed, as it stands.
  Q_INVOKABLE void setSpeed(double speed);
  /// A slider position, on its 0.1 grid.
  Q_INVOKABLE void setSpeedFromSlider(double value);
  bool equalizerOn() const { return equalizerOn_; }
  SleepTimerController* sleepTimer() const;
  /// The sleep sheet's quick choices [{minutes, label}], in the current language.
  Q_INVOKABLE QVariantList sleepChoices() const;

  Q_INVOKABLE void togglePlay();
  Q_INVOKABLE void next();
  Q_INVOKABLE void previous();
  /// Seeks by whole seconds from the engine's position, clamped to the track.
  Q_INVOKABLE void seekBy(int seconds);
  /// The end of a seek-bar gesture: seeks to that fraction of the track.
  Q_INVOKABLE void seekToFraction(double fraction);
  /// Volume plus delta, clamped to 0..100.
  Q_INVOKABLE void changeVolumeBy(double delta);
  Q_INVOKABLE void setVolume(double volume);

  /// The seek bar's fraction (the drag value while dragging, given as 0..1, else the position).
  Q_INVOKABLE double shownFraction(const QVariant& dragValue) const;
  /// "01:02" for the elapsed part of the shown fraction, "-02:04" for the rest.
  Q_INVOKABLE QString elapsedText(double fraction) const;
  Q_INVOKABLE QString remainingText(double fraction) const;

  Q_INVOKABLE QList<qlm::MenuEntry> repeatMenuEntries() const;
  /// A chosen repeat mode, with its notice; anything else changes nothing.
  Q_INVOKABLE void chooseRepeat(const QVariant& value);
  Q_INVOKABLE void toggleShuffle();
  Q_INVOKABLE void toggleFavorite();
  /// The more menu: Edit (once the edit dialog is connected), then the sleep timer and the speed,
  /// which the screen opens itself, then Send. The track actions need a track in the library
  /// whose file is not missing.
  Q_INVOKABLE QList<qlm::MenuEntry> moreMenuEntries() const;
  Q_INVOKABLE void chooseMore(const QVariant& value);

 signals:
  void queueChanged();
  void trackChanged();
  void volumeChanged();
  void speedChanged();
  void equalizerOnChanged();

 private:
  std::optional<QueueItem> current() const { return queue_->state().current(); }
  void findTrack();
  void start(Task<> action, const char* operation);
  /// The library's list, watched from the first time there is a current item: made earlier, a
  /// large library's list would be built before the window's first frame.
  const LibraryTracks& library();

  ProviderContainer& c_;
  std::shared_ptr<QueueController> queue_;
  std::shared_ptr<PlayerStatus> status_;
  std::optional<Track> track_;
  bool watchingLibrary_ = false;
  bool equalizerOn_ = false;
};

inline const Provider<PlayerState> playerStateProvider{
    "playerStateProvider", [](ProviderContainer& c) { return std::make_shared<PlayerState>(c); }};

}  // namespace qlm
