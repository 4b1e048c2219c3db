/*
 * Restores the speed, then the volume; when setting the speed throws, the volume is not applied.
 */
#include "core/audio/sound_settings_startup.h"

#include "core/audio/playback_speed.h"
#include "core/audio/player_volume.h"
#include "core/utils/task.h"

namespace qlm {

Task<void> applySpeedAndVolumeAtStartup(ProviderContainer& c) {
  co_await c.read(playbackSpeedProvider).applyAtStartup();
  c.read(playerVolumeProvider).applyAtStartup();
}

}  // namespace qlm
