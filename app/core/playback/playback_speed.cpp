/*
 * Hands the speed that EngineSetting keeps on to the player service, and passes its general change
 * signal on as speedChanged.
 */
#include "core/playback/playback_speed.h"
#include "core/utils/task.h"

namespace qlm {

PlaybackSpeed::PlaybackSpeed(const PreferenceStore& store, PrefsWriter& writer, AudioPlayerService& player)
    : EngineSetting(kDefinition, store, writer), player_(player) {
  connect(this, &EngineSetting::changed, this, &PlaybackSpeed::speedChanged);
}

// The service gets the value that keep returns, not the raw argument.
Task<void> PlaybackSpeed::set(double speed) { co_await player_.setRate(keep(speed)); }

Task<void> PlaybackSpeed::applyAtStartup() {
  if (differsFromEngineStart()) co_await player_.setRate(this->speed());
}

}  // namespace qlm
