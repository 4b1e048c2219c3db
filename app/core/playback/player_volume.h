#pragma once
// PlayerVolume: the user's volume, 0 to 100, kept in the real preference "player_volume" (absent
// means 100). Changes reach the player service at once, which sets it on every engine, including
// both engines of a crossfade. UI thread only; lives in the provider container.

#include "core/audio/audio_player_service.h"
#include "core/di/provider.h"
#include "core/playback/engine_setting.h"

namespace qlm {

class PlayerVolume : public EngineSetting {
  Q_OBJECT
 public:
  static constexpr Definition kDefinition{"player_volume", 100, 0, 100};

  /// Reads the stored volume; every collaborator must outlive this object.
  PlayerVolume(const PreferenceStore& store, PrefsWriter& writer, AudioPlayerService& player);

  double volume() const { return value(); }
  /// Clamps to 0..100, keeps it, queues it for the preference file and sets the engines' volume.
  void set(double volume) { player_.setVolume(keep(volume)); }
  /// Start-up: hands the stored volume to the service unless it is the service's own 100.
  void applyAtStartup() {
    if (differsFromEngineStart()) player_.setVolume(volume());
  }

 signals:
  void volumeChanged();

 private:
  AudioPlayerService& player_;
};

inline const Provider<PlayerVolume> playerVolumeProvider{
    "playerVolumeProvider", [](ProviderContainer& c) {
      return std::make_shared<PlayerVolume>(c.read(sharedPreferencesProvider), c.read(prefsWriterProvider),
                                            c.read(playerServiceProvider));
    }};

}  // namespace qlm
