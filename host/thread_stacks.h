#pragma once
// A text dump of the stack of every thread of this process, made by our own code: every thread is
// asked at once, through a signal of its own, to take its backtrace inside the signal handler;
// the caller then writes, per thread, its id, its name and one line per frame with the module,
// the offset in it and the symbol where one is known. Only return addresses are taken: no
// registers and no memory of the process (which may hold secrets) end up in the dump.
//
// The threads share one deadline: a thread that has not answered when it passes (one that blocks
// the signal, as many libraries' threads do) is listed without frames. So a dump takes at most
// that long, however many threads stay silent, and the watchdog that writes it is soon back.
//
// installThreadStackHandler runs once on the UI thread before the first dump; writeThreadStacks
// may then be called from any thread, one call at a time.

#include <cstdint>
#include <string>

#include "host/monotonic_clock.h"

namespace qlm::host {

/// Installs the signal handler (idempotent). False when it cannot be installed.
bool installThreadStackHandler();

/// Writes the dump to `fd`, waiting up to `answerWithinMs` in all for the threads' answers.
/// Returns 0, or the errno of the write that failed.
int writeThreadStacks(int fd, std::uint64_t answerWithinMs);

/// The dump as text; the threads' answers are awaited until `answerWithinMs` after the question,
/// on `clock`.
std::string threadStacksText(const MonotonicClock& clock, std::uint64_t answerWithinMs);

}  // namespace qlm::host
