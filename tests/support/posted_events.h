#pragma once
// The sentinel for a test that checks that a change has no late effect on the UI thread: the work
// a change leaves for a later turn (a queued call, a coalesced notification, a signal through a
// queued connection, a coroutine resumed by a worker's result that has come back) is posted, and
// posted events are handled in the order they were posted. A marker posted after the change has
// run only once all of that has, however slow the machine; a marker whose round ran nothing else
// shows that nothing queued is left.

namespace qlm::test {

/// Returns once every call queued to the UI thread before it, and every call those queued in
/// turn, has been handled; false when that takes longer than `timeoutMs` (the loop never quiets).
/// Work still running on other threads, and timers, are not waited for.
[[nodiscard]] bool handlePostedEvents(int timeoutMs = 5000);

/// Waits until the shared thread pool (QtConcurrent::run's) has no work left, then handles the
/// posted events: what its workers handed back to the UI thread has been taken in by then.
[[nodiscard]] bool handlePoolResults(int timeoutMs = 20000);

}  // namespace qlm::test
