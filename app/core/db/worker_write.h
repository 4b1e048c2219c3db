#pragma once
// Writes to the library on a connection of its own on a worker. A write that rewrites many
// database pages (a deletion of many tracks, the records of an import batch, with the checkpoints
// and their fsync that commits bring) is far too long for the UI thread; here it runs beside it,
// and once it has committed, the UI side's cache and lists take its changes in, a hundred tracks
// per event-loop turn so that no turn holds the window for long.

#include <QCoro/QCoroTask>
#include <functional>
#include <memory>

#include "core/db/library_database.h"
#include "core/db/worker_connection.h"
#include "core/utils/task.h"

namespace qlm {

/// Runs `body` on a worker with a connection of its own to the library file (WAL, change
/// triggers) and completes once the UI side knows every change it committed. `body` may commit
/// several transactions; it runs on another thread and may use only what it holds. Throws what
/// `body` threw, after the changes of the transactions it did commit were taken in; a damaged file
/// is reported to the database's health. Refuses at once (DbError) when the library is damaged.
/// UI thread.
Task<void> writeOnWorker(LibraryDatabase& db, std::function<void(DbConnection&)> body);
/// The same on `kept`, a worker connection to the library file of `db` kept for a series of
/// writes: it stays open for the next one. UI thread.
Task<void> writeOnWorker(LibraryDatabase& db, std::shared_ptr<WorkerConnection> kept,
                         std::function<void(DbConnection&)> body);
/// Closes `kept` on a worker (closing may have to wait for a write under way) and completes once it
/// is closed. UI thread.
Task<void> closeOnWorker(std::shared_ptr<WorkerConnection> kept);

}  // namespace qlm
