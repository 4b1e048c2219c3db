#pragma once
// Positions and durations of the playback subsystem: microseconds, as libmpv reports them.

#include <chrono>

namespace qlm {

using Micros = std::chrono::microseconds;

}  // namespace qlm
