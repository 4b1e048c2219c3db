#include "core/db/worker_write.h"

#include <qcoro/qcorotimer.h>
#include <sqlite3.h>
#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include "core/db/db_error.h"
#include "core/utils/task.h"

namespace qlm {

namespace {

// The UI side re-reads each changed track; this many per event-loop turn keep every turn short.
constexpr qsizetype kTracksPerTurn = 100;

struct Outcome {
  LibraryChanges changes;
  std::exception_ptr failure;
};

Outcome writeOn(WorkerConnection& connection, bool closeAfter,
                const std::function<void(DbConnection&)>& body) {
  Outcome outcome;
  try {
    connection.use([&](DbConnection& c) {
      c.setCommitListener([&outcome](const LibraryChanges& changes) { outcome.changes.merge(changes); });
      body(c);
      c.setCommitListener({});  // a failure closes the connection, its listener with it
    });
  } catch (...) {
    outcome.failure = std::current_exception();
  }
  if (closeAfter) connection.close();
  return outcome;
}

// The changes in parts of at most kTracksPerTurn tracks; the first part also holds every other
// record type's.
QList<LibraryChanges> partsOf(const LibraryChanges& changes) {
  QList<LibraryChanges> parts{LibraryChanges{}};
  parts[0].everything = changes.everything;
  for (int type = 0; type < kRecordTypeCount; ++type) {
    if (RecordType(type) != RecordType::Track) parts[0].changedIds[type] = changes.changedIds[type];
  }
  for (const QString& id : changes.ids(RecordType::Track)) {
    if (parts.last().ids(RecordType::Track).size() == kTracksPerTurn) parts.append(LibraryChanges{});
    parts.last().add(RecordType::Track, id, changes.listedTracks.contains(id));
  }
  return parts;
}

DbError closedMeanwhile() {
  return DbError(QStringLiteral("the library was closed while a worker wrote to it"), SQLITE_MISUSE);
}

void reportDamage(LibraryDatabase& db, const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const DbError& e) {
    if (e.isDamage()) db.markDamaged(e.message());
  } catch (...) {
  }
}

// Runs `body` on `connection` on a worker (closing it afterwards when `closeAfter`) and takes its
// changes in on the UI side.
Task<void> takeInWrite(LibraryDatabase& db, std::shared_ptr<WorkerConnection> connection, bool closeAfter,
                       std::function<void(DbConnection&)> body) {
  db.ensureWritable();  // the worker's own connection would not know of damage found meanwhile
  // The job is made before it is awaited: GCC 12 loses a lambda's captures made inside co_await.
  QFuture<Outcome> job =
      QtConcurrent::run([connection, closeAfter, body] { return writeOn(*connection, closeAfter, body); });
  // The database may close while the worker writes (its owner went): nothing is taken in then.
  const QPointer<ChangeHub> open(&db.hub());
  const Outcome outcome = co_await job;
  if (!open) throw closedMeanwhile();
  if (outcome.failure) reportDamage(db, outcome.failure);
  const QList<LibraryChanges> parts = partsOf(outcome.changes);
  for (qsizetype i = 0; i < parts.size(); ++i) {
    if (i > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!open) throw closedMeanwhile();
    if (!parts[i].isEmpty()) db.applyExternalChanges(parts[i]);
  }
  if (outcome.failure) std::rethrow_exception(outcome.failure);
}

}  // namespace

Task<void> writeOnWorker(LibraryDatabase& db, std::function<void(DbConnection&)> body) {
  auto once = std::make_shared<WorkerConnection>(db.connection().path());
  auto writing = takeInWrite(db, once, true, std::move(body));
  co_await writing;
}

Task<void> writeOnWorker(LibraryDatabase& db, std::shared_ptr<WorkerConnection> kept,
                         std::function<void(DbConnection&)> body) {
  auto writing = takeInWrite(db, std::move(kept), false, std::move(body));
  co_await writing;
}

Task<void> closeOnWorker(std::shared_ptr<WorkerConnection> kept) {
  QFuture<void> closing = QtConcurrent::run([kept] { kept->close(); });
  co_await closing;
}

}  // namespace qlm
