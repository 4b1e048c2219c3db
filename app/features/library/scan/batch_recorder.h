#pragma once
// The library side of one batch of an import, once the song storage has stored it. Reading comes
// first and may run ahead: the tags of the batch's stored songs are read on a worker of their own
// as soon as the batch is stored, while earlier batches are still being recorded. Recording then skips the
// songs the library has meanwhile, relinks tracks known by their source path to the stored copy, puts each
// distinct picture into the artwork store, and writes each track in its own transaction with its "import"
// event, on a worker's own connection, so that the commits (and the checkpoints with their fsync that they
// bring) never hold the window; the connection is kept from the first batch of an import to its end.
// Open lists hear of the whole batch at once, when the worker is done.
// Destroyed mid-batch, it unwinds the batch with OwnerGone (core/utils/guarded.h) without touching anything
// of its own; a reading under way only reads and is left to finish. UI thread only.

#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "core/storage/song_store_job.h"
#include "core/utils/lifetime.h"
#include "core/utils/task.h"
#include "features/library/scan/scanned_track.h"

namespace qlm {

class AppStorage;
class ArtworkStore;
class LibraryDatabase;
class WorkerConnection;

/// What a scan has done so far.
struct ImportCounts {
  int added = 0, updated = 0, failed = 0;
  /// Files that could not even be tried: names that are not UTF-8, stores that failed first.
  int skipped = 0;
  /// Tracks of the last recorded batch that were not written because it failed.
  int unwritten = 0;
  /// Files of the scan that it did not import because another program held the library.
  int left = 0;
  bool diskFull = false;
};

/// A stored batch whose songs' tags are being read.
struct StoredBatch {
  QStringList sources;
  QList<SongStoreOutcome> stored;     ///< one per source in order; fewer after a full disk
  QFuture<QList<ScannedTrack>> tags;  ///< of each stored copy (absolute path) once, in order
};

class BatchRecorder {
 public:
  BatchRecorder(AppStorage& storage, LibraryDatabase& db, ArtworkStore& artwork);
  BatchRecorder(const BatchRecorder&) = delete;
  BatchRecorder& operator=(const BatchRecorder&) = delete;

  /// Starts reading the tags of the songs of a stored batch on a worker. Asks the library
  /// nothing: which of them to record is decided by `record`, once the batches before are in.
  StoredBatch startReading(QStringList sources, QList<SongStoreOutcome> stored) const;
  /// Awaited when another program holds the library: true once it is free again, false to give up.
  using LockWait = std::function<Task<bool>()>;
  /// Records a batch once its tags are read (a full disk among its outcomes sets `diskFull`).
  /// While another program holds the library, `whenLocked` is awaited and the tracks not written
  /// yet go in once it is free. Throws DbError (also the busy one, once `whenLocked` gave up) and
  /// the worker's failures (the tracks written before the failure stay recorded, the others count
  /// in `unwritten`); unwinds with OwnerGone when destroyed meanwhile.
  Task<void> record(StoredBatch batch, ImportCounts& counts, LockWait whenLocked);
  /// Closes the worker connection that the batches of the import recorded on, on a worker; the next
  /// batch opens a new one. For the end of an import, before anyone else may take the library file.
  Task<void> closeConnection();
  /// Removes the new copies of a batch that is stored but will not be recorded (stored ahead of a
  /// cancel or a failure), except those a track uses.
  /// Their sources were left in place.
  Task<void> discard(QList<SongStoreOutcome> stored);
  /// After `record` failed: removes the new copies of its batch that it did not record, so that no
  /// song is left in the folder without its record. Asks the library nothing.
  Task<void> discardUnrecorded(QList<SongStoreOutcome> stored);

 private:
  /// One track of the batch, as the worker records it.
  struct Record {
    ScannedTrack scanned;
    QString storedPath;
    QString artworkId;
    std::optional<QString> relink;
  };

  AppStorage& storage_;
  LibraryDatabase& db_;
  ArtworkStore& artwork_;
  /// The worker connection of the import under way, from its first batch on; none between imports.
  std::shared_ptr<WorkerConnection> connection_;
  /// The stored paths that the last `record` wrote records for.
  QSet<QString> recorded_;
  Lifetime lifetime_;  // last: it ends before the members above go
};

}  // namespace qlm
