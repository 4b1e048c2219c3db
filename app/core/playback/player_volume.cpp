/*
 * Ties the volume setting to the player service and passes EngineSetting's change signal on as
 * volumeChanged.
 */
#include "core/playback/player_volume.h"

namespace qlm {

PlayerVolume::PlayerVolume(const PreferenceStore& store, PrefsWriter& writer, AudioPlayerService& player)
    : EngineSetting(kDefinition, store, writer), player_(player) {
  connect(this, &EngineSetting::changed, this, &PlayerVolume::volumeChanged);
}

}  // namespace qlm
