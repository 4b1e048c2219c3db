#pragma once
// Room in the process's table of file descriptors for a crowd of connections, made ahead of time.
// Linux grows the table by doubling it when a new descriptor does not fit, and in a process with
// several threads every growth waits for an RCU grace period: tens of milliseconds, spent by
// whichever thread opened the descriptor. A burst of phones connecting at once would pay that
// on the UI thread, in the middle of serving; growing the table once on a worker when a server
// starts pays it there instead.

namespace qlm {

/// Grows the descriptor table, on a worker, to hold at least `descriptors` (within the process's
/// limit). Returns at once; a failure only leaves the table to grow as usual.
void reserveDescriptorRoomInBackground(int descriptors);

}  // namespace qlm
