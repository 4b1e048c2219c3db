#pragma once
// The hang watchdog's self-test (QLM_HANG_SELFTEST=1): the host freezes its own UI thread once,
// so that the whole path of detection, dump and recovery runs.

namespace qlm::host {

inline constexpr int kSelfTestDelayMs = 15000;
inline constexpr int kSelfTestFreezeMs = 15000;

/// Logs "self-test: freezing the window for 15 s" and blocks the calling (UI) thread for 15 s.
/// A function of its own, so that the dump of the frozen thread names it.
void freezeForSelfTest();

}  // namespace qlm::host
