#pragma once
// The arithmetic of a crossfade: when one starts, and the equal-power amplitudes of the two engines
// as the fade progresses. Pure functions; the playback controller and the player service use them.

#include <QtGlobal>
#include <optional>
#include <utility>

#include "core/audio/micros.h"

namespace qlm {

/// True when, with crossfade set to `seconds`, a track of `duration` at `position` should now fade
/// into a next track of `nextDuration` (none when not measured).
bool shouldStartCrossfade(Micros duration, std::optional<Micros> nextDuration, Micros position, int seconds);

/// Outgoing and incoming amplitude at progress x (0 at the start, 1 at the end; clamped):
/// cos(x·π/2) and sin(x·π/2), whose squares add up to 1.
std::pair<double, double> crossfadeAmplitudes(double x);

/// A fade's total length in whole milliseconds, at least 1 and at most 2^30.
qint64 fadeTotalMs(Micros duration);

}  // namespace qlm
