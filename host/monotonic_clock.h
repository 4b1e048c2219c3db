#pragma once
// The host's time base for the hang watchdog and its dumps: milliseconds on the monotonic clock,
// which stands still while the computer sleeps, so a sleeping computer never counts as a hang.
// A function value, so that tests move the time themselves; it is read on several threads.

#include <cstdint>
#include <functional>

namespace qlm::host {

using MonotonicClock = std::function<std::uint64_t()>;

/// Now on the system's monotonic clock, in milliseconds.
std::uint64_t monotonicMs();

}  // namespace qlm::host
