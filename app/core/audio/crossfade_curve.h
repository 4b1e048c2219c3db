#pragma once
// The curve of a crossfade: the equal-power amplitudes of the two engines as the fade progresses,
// and the fade's length in whole milliseconds. Pure functions; the player service uses them.

#include <QtGlobal>
#include <utility>

#include "core/audio/micros.h"

namespace qlm {

/// Outgoing and incoming amplitude at progress x (0 at the start, 1 at the end; clamped):
/// cos(x·π/2) and sin(x·π/2), whose squares add up to 1.
std::pair<double, double> crossfadeAmplitudes(double x);

/// A fade's total length in whole milliseconds, at least 1 and at most 2^30.
qint64 fadeTotalMs(Micros duration);

}  // namespace qlm
