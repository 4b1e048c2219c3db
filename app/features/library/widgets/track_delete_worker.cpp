#include "features/library/widgets/track_delete_worker.h"

#include <qcoro/qcorotimer.h>
#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include "core/db/change_triggers.h"
#include "core/db/db_error.h"
#include "core/utils/task.h"

namespace qlm {

namespace {

// The UI side re-reads each changed track; this many per event-loop turn keep every turn short.
constexpr qsizetype kTracksPerTurn = 100;

struct Outcome {
  QList<DeletedTrack> deleted;
  LibraryChanges changes;
  std::optional<DbError> error;
};

Outcome deleteOn(const QString& path, const QStringList& trackIds) {
  Outcome outcome;
  try {
    auto connection = openLibraryConnection(appRealmConfig(path));
    installChangeTriggers(*connection);
    connection->setCommitListener([&outcome](const LibraryChanges& changes) { outcome.changes = changes; });
    outcome.deleted = connection->write(QStringLiteral("deleteTracks"),
                                        [&] { return deleteTracksOn(*connection, trackIds); });
  } catch (const DbError& e) {
    outcome.error = e;
  }
  return outcome;
}

// The changes in parts of at most kTracksPerTurn tracks; the first part also holds every other
// record type's.
QList<LibraryChanges> partsOf(const LibraryChanges& changes) {
  QList<LibraryChanges> parts{LibraryChanges{}};
  for (int type = 0; type < kRecordTypeCount; ++type) {
    if (RecordType(type) != RecordType::Track) parts[0].changedIds[type] = changes.changedIds[type];
  }
  for (const QString& id : changes.ids(RecordType::Track)) {
    if (parts.last().ids(RecordType::Track).size() == kTracksPerTurn) parts.append(LibraryChanges{});
    parts.last().add(RecordType::Track, id, changes.listedTracks.contains(id));
  }
  return parts;
}

}  // namespace

Task<QList<DeletedTrack>> deleteTracksOnWorker(LibraryDatabase& db, QStringList trackIds) {
  // The job is made before it is awaited: GCC 12 loses a lambda's captures made inside co_await.
  QFuture<Outcome> job = QtConcurrent::run(deleteOn, db.connection().path(), std::move(trackIds));
  Outcome outcome = co_await job;
  if (outcome.error) throw *outcome.error;
  const QList<LibraryChanges> parts = partsOf(outcome.changes);
  for (qsizetype i = 0; i < parts.size(); ++i) {
    if (i > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!parts[i].isEmpty()) db.applyExternalChanges(parts[i]);
  }
  co_return outcome.deleted;
}

}  // namespace qlm
