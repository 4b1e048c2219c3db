#pragma once
// A text dump of the stack of every thread of this process, made by our own code: each thread is
// asked in turn, through a signal of its own, to take its backtrace inside the signal handler;
// the caller then writes, per thread, its id, its name and one line per frame with the module,
// the offset in it and the symbol where one is known. Only return addresses are taken: no
// registers and no memory of the process (which may hold secrets) end up in the dump. A thread
// that does not answer within a short time (one that blocks the signal) is listed without frames.
//
// installThreadStackHandler runs once on the UI thread before the first dump; writeThreadStacks
// may then be called from any thread, one call at a time.

#include <string>

namespace qlm::host {

/// Installs the signal handler (idempotent). False when it cannot be installed.
bool installThreadStackHandler();

/// Writes the dump to `fd`. Returns 0, or the errno of the write that failed.
int writeThreadStacks(int fd);

/// The dump as text (for tests and for writing).
std::string threadStacksText();

}  // namespace qlm::host
