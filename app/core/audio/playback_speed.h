#pragma once
// PlaybackSpeed: the playback rate, 0.25 to 4.0, kept in the real preference "playback_speed" (absent
// means 1.0). A stored value is shown as it stands, even outside the range; the player service
// clamps what it plays. Changes go to the service and, through the preference writer, to the
// preference file. UI thread only; lives in the provider container.

#include <QCoroTask>
#include <QObject>

#include "core/audio/audio_player_service.h"
#include "core/di/provider.h"
#include "core/prefs/prefs_writer.h"
#include "core/utils/task.h"

namespace qlm {

class PlaybackSpeed : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kKey = "playback_speed";
  static constexpr double kDefault = 1.0;
  static constexpr double kMin = 0.25;
  static constexpr double kMax = 4.0;

  /// Reads the stored speed; every collaborator must outlive this object.
  PlaybackSpeed(const PreferenceStore& store, PrefsWriter& writer, AudioPlayerService& player);

  double speed() const { return speed_; }
  /// Clamps to 0.25..4.0, keeps it, queues it for the preference file; completes when every engine
  /// plays at the new rate.
  Task<void> set(double speed);
  /// Start-up: hands the stored speed to the service unless it is the service's own 1.0.
  Task<void> applyAtStartup();

 signals:
  void speedChanged();

 private:
  PrefsWriter& writer_;
  AudioPlayerService& player_;
  double speed_;
};

inline const Provider<PlaybackSpeed> playbackSpeedProvider{
    "playbackSpeedProvider", [](ProviderContainer& c) {
      return std::make_shared<PlaybackSpeed>(c.read(sharedPreferencesProvider), c.read(prefsWriterProvider),
                                             c.read(playerServiceProvider));
    }};

}  // namespace qlm
