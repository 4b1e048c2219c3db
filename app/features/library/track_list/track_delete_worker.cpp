/*
 * Runs the deletion as one write on a worker's connection and brings its result back to the
 * waiting coroutine.
 */
#include "features/library/track_list/track_delete_worker.h"

#include <memory>

#include "core/db/worker_write.h"
#include "core/utils/task.h"

namespace qlm {

Task<QList<DeletedTrack>> deleteTracksOnWorker(LibraryDatabase& db, QStringList trackIds) {
  // Held by both the closure and this coroutine, so the result outlives whichever lets go first.
  auto deleted = std::make_shared<QList<DeletedTrack>>();
  std::function<void(DbConnection&)> deleting = [deleted, trackIds](DbConnection& connection) {
    *deleted = connection.write(QStringLiteral("deleteTracks"),
                                [&] { return deleteTracksOn(connection, trackIds); });
  };
  auto writing = writeOnWorker(db, std::move(deleting));
  co_await writing;
  co_return *deleted;
}

}  // namespace qlm
