/*
 * Holds the clamped volume and hands each one set to the writer and the player before listeners
 * hear of it.
 */
#include "core/audio/player_volume.h"

#include "core/audio/volume_curve.h"

namespace qlm {

PlayerVolume::PlayerVolume(const PreferenceStore& store, PrefsWriter& writer, AudioPlayerService& player)
    : writer_(writer), player_(player), volume_(clampUserVolume(store.getDouble(kKey).value_or(kDefault))) {}

void PlayerVolume::set(double volume) {
  const double clamped = clampUserVolume(volume);
  const bool changed = clamped != volume_;
  volume_ = clamped;
  writer_.putDouble(kKey, volume_);
  player_.setVolume(volume_);
  if (changed) emit volumeChanged();
}

void PlayerVolume::applyAtStartup() {
  // A stored 150 was already clamped to 100 by the constructor, so nothing is sent.
  if (volume_ != kDefault) player_.setVolume(volume_);
}

}  // namespace qlm
