#include "core/db/worker_connection.h"

#include "core/db/change_triggers.h"
#include "core/db/library_database.h"
#include "core/db/sqlite_connection.h"

namespace qlm {

WorkerConnection::WorkerConnection(QString path) : path_(std::move(path)) {}

WorkerConnection::~WorkerConnection() = default;

void WorkerConnection::use(const std::function<void(DbConnection&)>& body) {
  const std::lock_guard lock(mutex_);
  try {
    if (!connection_) {
      connection_ = openLibraryConnection(appRealmConfig(path_));
      installChangeTriggers(*connection_);
    }
    body(*connection_);
  } catch (...) {
    connection_.reset();
    throw;
  }
}

void WorkerConnection::close() {
  const std::lock_guard lock(mutex_);
  connection_.reset();
}

}  // namespace qlm
