/*
 * Lends one lazily opened connection to one caller at a time; a null pointer is the closed state,
 * from which the next use opens and sets up a new one.
 */
#include "core/db/worker_connection.h"

#include "core/db/change_triggers.h"
#include "core/db/db_error.h"
#include "core/db/library_database.h"
#include "core/db/sqlite_connection.h"
#include "core/utils/log_categories.h"

namespace qlm {

WorkerConnection::WorkerConnection(QString path, std::optional<int> checkpointPages)
    : path_(std::move(path)), checkpointPages_(checkpointPages) {}

WorkerConnection::~WorkerConnection() = default;

void WorkerConnection::use(const std::function<void(DbConnection&)>& body) {
  // The lock is held while the body runs, so a body must not call use or close on the same object.
  const std::lock_guard lock(mutex_);
  try {
    if (!connection_) {
      connection_ = openLibraryConnection(appRealmConfig(path_));
      installChangeTriggers(*connection_);
      if (checkpointPages_)
        connection_->exec(QStringLiteral("PRAGMA wal_autocheckpoint = %1").arg(*checkpointPages_));
    }
    body(*connection_);
  } catch (...) {
    connection_.reset();
    throw;
  }
}

void WorkerConnection::close() {
  const std::lock_guard lock(mutex_);
  if (connection_ && checkpointPages_) {
    try {
      connection_->exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    } catch (const DbError& e) {
      // Nothing is lost: the log stays, and the next checkpoint of any connection copies it back.
      qCWarning(lcDb).noquote() << "db: the worker's last checkpoint failed:" << e.what();
    }
  }
  connection_.reset();
}

}  // namespace qlm
