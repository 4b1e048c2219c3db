/*
 * Holds the speed and, on a new one, queues it for saving and tells listeners before awaiting the
 * player, so the shown speed changes first.
 */
#include "core/audio/playback_speed.h"
#include "core/utils/task.h"

#include <algorithm>

namespace qlm {

PlaybackSpeed::PlaybackSpeed(const PreferenceStore& store, PrefsWriter& writer, AudioPlayerService& player)
    : writer_(writer), player_(player), speed_(store.getDouble(kKey).value_or(kDefault)) {}

Task<void> PlaybackSpeed::set(double speed) {
  const double clamped = std::clamp(speed, kMin, kMax);
  // A stored 9.0 is held unclamped, so set(9.0) counts as a change, to 4.0.
  const bool changed = clamped != speed_;
  speed_ = clamped;
  writer_.putDouble(kKey, speed_);
  if (changed) emit speedChanged();
  co_await player_.setRate(speed_);
}

Task<void> PlaybackSpeed::applyAtStartup() {
  if (speed_ != kDefault) co_await player_.setRate(speed_);
}

}  // namespace qlm
