/*
 * Probes the library file through a short-lived SQLite connection on a pool thread, again and
 * again until a look meets no lock. The waiting happens inside SQLite's busy timeout, so the
 * coroutine needs no timer of its own; after each locked look it stops, throws that look's error
 * or sizes the next look.
 */
#include "core/db/library_lock_wait.h"

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThreadPool>
#include <memory>
#include <optional>

#include "core/db/db_error.h"
#include "core/utils/log_categories.h"
#include "core/utils/worker_task.h"

namespace qlm {

namespace {

// Each look after the first waits this long inside SQLite, so the looks never spin.
constexpr std::chrono::milliseconds kLaterLook{1000};

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};

}  // namespace

std::optional<DbError> lookForLibraryLock(const QString& path, std::chrono::milliseconds waitFor) {
  if (!QFileInfo::exists(path)) return std::nullopt;
  sqlite3* raw = nullptr;
  const int opened =
      sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  // Takes ownership before the result is checked, because SQLite usually hands out a handle even
  // when opening fails, and that handle must be closed too.
  std::unique_ptr<sqlite3, Closer> db(raw);
  if (opened != SQLITE_OK) return std::nullopt;
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), int(waitFor.count()));
  // A read, then a write that is rolled back: a reader's lock and a writer's lock are both free.
  for (const char* sql : {"SELECT count(*) FROM sqlite_master", "BEGIN IMMEDIATE; ROLLBACK"}) {
    // When BEGIN IMMEDIATE fails, sqlite3_exec stops there and ROLLBACK is not run; no transaction
    // was opened, so none is left behind.
    const int rc = sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) continue;
    DbError failure = sqliteFailure(db.get(), rc);
    if (failure.isBusy()) return failure;
    return std::nullopt;
  }
  return std::nullopt;
}

Task<> waitForLibraryFile(QString path, LibraryWait wait) {
  QElapsedTimer waited;
  waited.start();
  std::chrono::milliseconds look = wait.firstLook;
  bool told = false;
  while (true) {
    Task<std::optional<DbError>> looking =
        runOnWorker(*QThreadPool::globalInstance(), [path, look] { return lookForLibraryLock(path, look); });
    const std::optional<DbError> locked = co_await looking;
    if (!locked) {
      if (told) qCInfo(lcDb).noquote() << "db: the library file is free after" << waited.elapsed() << "ms";
      co_return;
    }
    if (!told) {
      told = true;
      qCWarning(lcDb).noquote() << "db: another program holds the library file" << path
                                << "locked; waiting for it:" << locked->what();
      if (wait.whileWaiting) wait.whileWaiting();
    }
    // Asked before the limit is checked, so a stop that coincides with the deadline ends without
    // an exception.
    if (wait.stop && wait.stop()) co_return;
    const std::chrono::milliseconds left = wait.limit - std::chrono::milliseconds(waited.elapsed());
    if (left <= std::chrono::milliseconds::zero()) throw *locked;
    // With a limit of 30000 ms and 29700 ms gone, the next look waits 300 ms instead of 1000.
    look = std::min(kLaterLook, left);
  }
}

}  // namespace qlm
