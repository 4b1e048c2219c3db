#pragma once
// Waiting at start for a library file that another program holds locked for a moment (a backup
// tool, the sqlite3 shell, a second player ending): instead of failing after SQLite's few seconds,
// start-up looks again and again, off the UI thread, until the file can be read and written or the
// wait's limit has passed, and tells once, at the first look that finds it locked, so that the
// window can say what it waits for.

#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "core/db/db_error.h"
#include "core/utils/task.h"

namespace qlm {

struct LibraryWait {
  /// How long start-up waits for the lock in all.
  std::chrono::milliseconds limit{30000};
  /// How long the first look waits: a lock shorter than this is not told.
  std::chrono::milliseconds firstLook{500};
  /// Asked on the UI thread after each look that found the file locked: true ends the wait at
  /// once, without a failure. May be empty.
  std::function<bool()> stop = {};
  /// Called once, on the UI thread, when the first look found the file locked. May be empty.
  std::function<void()> whileWaiting;
};

/// Whether the library file at `path` can be read and written now, waiting up to `waitFor` for a
/// lock: none when it can (or there is no such file yet), the busy DbError when another
/// connection still holds it. Other failures are left to the real open, which reports them.
/// Blocking: any thread.
std::optional<DbError> lookForLibraryLock(const QString& path, std::chrono::milliseconds waitFor);

/// Completes once the library file can be read and written (or `wait.stop` says so); throws the
/// last busy DbError once `wait.limit` has passed with the file still locked. UI thread.
Task<> waitForLibraryFile(QString path, LibraryWait wait);

}  // namespace qlm
