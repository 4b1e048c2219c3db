#pragma once
// PlaybackSpeed: the playback rate, 0.25 to 4.0, kept in the real preference "playback_speed"
// (absent means 1.0; a stored value outside the range is shown and applied held to it). Changes go
// to the player service, which sets the rate of every engine, the fading one of a crossfade too.
// UI thread only; lives in the provider container.

#include <QCoroTask>

#include "core/audio/audio_player_service.h"
#include "core/di/provider.h"
#include "core/playback/engine_setting.h"
#include "core/utils/task.h"

namespace qlm {

class PlaybackSpeed : public EngineSetting {
  Q_OBJECT
 public:
  static constexpr Definition kDefinition{"playback_speed", 1.0, 0.25, 4.0};

  /// Reads the stored speed; every collaborator must outlive this object.
  PlaybackSpeed(const PreferenceStore& store, PrefsWriter& writer, AudioPlayerService& player);

  double speed() const { return value(); }
  /// Clamps to 0.25..4.0, keeps it, queues it for the preference file; completes when every engine
  /// plays at the new rate.
  Task<void> set(double speed);
  /// Start-up: hands the stored speed to the service unless it is the service's own 1.0.
  Task<void> applyAtStartup();

 signals:
  void speedChanged();

 private:
  AudioPlayerService& player_;
};

inline const Provider<PlaybackSpeed> playbackSpeedProvider{
    "playbackSpeedProvider", [](ProviderContainer& c) {
      return std::make_shared<PlaybackSpeed>(c.read(sharedPreferencesProvider), c.read(prefsWriterProvider),
                                             c.read(playerServiceProvider));
    }};

}  // namespace qlm
