#pragma once
// When a crossfade starts: the playback controller's rule over the current track's position and
// the lengths of both tracks. A pure function; the fade's curve is the engine's
// (core/audio/crossfade_curve.h).

#include <optional>

#include "core/audio/micros.h"

namespace qlm {

/// True when, with crossfade set to `seconds`, a track of `duration` at `position` should now fade
/// into a next track of `nextDuration` (none when not measured).
bool shouldStartCrossfade(Micros duration, std::optional<Micros> nextDuration, Micros position, int seconds);

}  // namespace qlm
