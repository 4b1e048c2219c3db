#pragma once
// The stored sound settings that start-up hands to the player service once the root element is
// shown: the playback speed, then the volume. The equalizer's start-up probe runs before them.

#include <QCoroTask>

#include "core/di/provider.h"
#include "core/utils/task.h"

namespace qlm {

/// Applies the stored speed, then the stored volume; each is sent only when it differs from the
/// service's own start value. Throws what the service's `setRate` throws.
Task<void> applySpeedAndVolumeAtStartup(ProviderContainer& c);

}  // namespace qlm
