#pragma once
// EqController: owns the equalizer's state, stores it in "eq_state_v1" and hands it to the player
// service as a filter graph and a pre-gain. Switching on or off, choosing a preset and saving or
// deleting a user preset are stored and applied at once; moving a band, the preamp or a boost is
// stored through the preference writer and applied 50 ms after the last of a burst of changes,
// so a dragged slider sends only its last value. At start-up `applyAtStartup` probes whether the
// engines take the equalizer's graph, applies the stored equalizer, then the speed and volume.
//
// UI thread only; lives in the provider container. Failures of the background sends are written
// to the console; the tasks throw what the preference store and the player service throw.

#include <QCoroTask>
#include <QObject>
#include <memory>

#include "core/audio/audio_player_service.h"
#include "core/di/provider.h"
#include "core/playback/eq_available.h"
#include "core/playback/eq_preset.h"
#include "core/playback/eq_user_preset_store.h"
#include "core/playback/playback_speed.h"
#include "core/playback/player_volume.h"
#include "core/prefs/prefs_writer.h"
#include "core/utils/clock.h"
#include "core/utils/task.h"

namespace qlm {

class EqController : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kStateKey = "eq_state_v1";
  static constexpr qint64 kApplyDelayMs = 50;

  struct Collaborators {
    PreferenceStore& store;
    PrefsWriter& writer;
    AudioPlayerService& player;
    EqAvailable& available;
    Clock& clock;
    PlaybackSpeed& speed;
    PlayerVolume& volume;
  };
  /// Reads the stored state (unreadable text gives EqState::initial); every collaborator must
  /// outlive this object.
  explicit EqController(Collaborators parts);
  ~EqController() override;

  const EqState& state() const { return state_; }

  Task<> setEnabled(bool on);
  /// Selects a preset; the preamp and the boosts go back to 0.
  Task<> applyPreset(QString id);
  /// Turns the current curve, with one band changed (held to -12..12 dB), into the custom curve.
  void setBandGain(int band, double gain);
  /// -10..10 dB; the boosts go back to 0.
  void setPreamp(double db);
  /// -30..30; the preamp goes back to 0 and Flat is selected.
  void setBass(double amount);
  void setTreble(double amount);
  /// Stores the custom curve as a new user preset titled `title` (not checked here) and selects it.
  Task<EqPreset> saveUserPreset(QString title);
  /// Removes a user preset; when it was selected, Flat is selected.
  Task<> deleteUserPreset(QString id);

  /// Custom, the built-ins, then the user presets, by timestamp.
  QList<EqPreset> presets() const;
  QList<EqPreset> userPresets() const { return userPresets_.load(); }
  /// The preset with that id, or the custom one when there is none.
  EqPreset presetById(const QString& id) const;
  /// The gains of the selected preset.
  EqGains currentGains() const { return presetById(state_.presetId).gains; }

  Task<> applyAtStartup();

 signals:
  void stateChanged();

 private:
  void replace(EqState next);
  Task<> persistAndApplyNow();
  void persistAndApplyLater();
  Task<> applyNow();
  void applyLater();

  Collaborators parts_;
  EqUserPresetStore userPresets_;
  EqState state_;
  std::unique_ptr<ClockTimer> applyTimer_;
  bool watchingFilterFailures_ = false;
};

inline const Provider<EqController> eqControllerProvider{
    "eqControllerProvider", [](ProviderContainer& c) {
      return std::make_shared<EqController>(EqController::Collaborators{
          c.read(sharedPreferencesProvider), c.read(prefsWriterProvider), c.read(playerServiceProvider),
          c.read(eqAvailableProvider), c.read(clockProvider), c.read(playbackSpeedProvider),
          c.read(playerVolumeProvider)});
    }};

}  // namespace qlm
