#pragma once
// PlayerVolume: the user's volume, 0 to 100, kept in the real preference "player_volume" (absent
// means 100; a stored value outside 0..100 reads clamped). Changes go to the player service at once
// and to the preference file through the preference writer, which gathers a slider's many steps
// into one write. UI thread only; lives in the provider container.

#include <QObject>

#include "core/audio/audio_player_service.h"
#include "core/di/provider.h"
#include "core/prefs/prefs_writer.h"

namespace qlm {

class PlayerVolume : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kKey = "player_volume";
  static constexpr double kDefault = 100;

  /// Reads the stored volume; every collaborator must outlive this object.
  PlayerVolume(const PreferenceStore& store, PrefsWriter& writer, AudioPlayerService& player);

  double volume() const { return volume_; }
  /// Clamps to 0..100, keeps it, queues it for the preference file and sets the engines' volume.
  void set(double volume);
  /// Start-up: hands the stored volume to the service unless it is the service's own 100.
  void applyAtStartup();

 signals:
  void volumeChanged();

 private:
  PrefsWriter& writer_;
  AudioPlayerService& player_;
  double volume_;
};

inline const Provider<PlayerVolume> playerVolumeProvider{
    "playerVolumeProvider", [](ProviderContainer& c) {
      return std::make_shared<PlayerVolume>(c.read(sharedPreferencesProvider), c.read(prefsWriterProvider),
                                            c.read(playerServiceProvider));
    }};

}  // namespace qlm
