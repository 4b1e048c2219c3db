#include "features/library/scan/batch_recorder.h"

#include <QCoroFuture>
#include <QDebug>
#include <QHash>

#include "core/db/db_error.h"
#include "core/db/library_database.h"
#include "core/db/record_values.h"
#include "core/db/track_queries.h"
#include "core/db/worker_write.h"
#include "core/storage/app_storage.h"
#include "core/utils/guarded.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"
#include "features/library/artwork_store.h"
#include "features/library/scan/scanned_track.h"
#include "features/library/scan/track_import.h"

namespace qlm {

namespace {

// The import's connection checkpoints at the interval of the window's own connection (SQLite's
// default), and once more as the import ends. A longer interval saves some disk waits, but leaves
// a long log that a write from the window (the position, saved every 5 s while playing) would then
// copy back on the UI thread, a stall of tens of milliseconds.
constexpr int kImportCheckpointPages = 1000;

bool isBusyFailure(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const DbError& e) {
    return e.isBusy();
  } catch (...) {
    return false;
  }
}

}  // namespace

BatchRecorder::BatchRecorder(AppStorage& storage, LibraryDatabase& db, ArtworkStore& artwork)
    : storage_(storage), db_(db), artwork_(artwork) {}

StoredBatch BatchRecorder::startReading(QStringList sources, QList<SongStoreOutcome> stored) const {
  QStringList copies;
  for (const SongStoreOutcome& outcome : stored) {
    if (outcome.failure) continue;
    const QString copy = storage_.resolve(outcome.storedPath);
    if (!copies.contains(copy)) copies.append(copy);
  }
  QFuture<QList<ScannedTrack>> tags = startReadBatch(copies);
  return StoredBatch{std::move(sources), std::move(stored), std::move(tags)};
}

Task<void> BatchRecorder::record(StoredBatch batch, ImportCounts& counts, LockWait whenLocked) {
  recorded_.clear();
  counts.unwritten = 0;
  // Stored copy (absolute path) -> the track to relink to it, for the copies to record.
  QHash<QString, std::optional<QString>> relinkOf;
  for (qsizetype i = 0; i < batch.stored.size(); ++i) {
    const SongStoreOutcome& outcome = batch.stored[i];
    const QString& source = batch.sources[i];
    if (outcome.failure) {
      if (outcome.failure->isDiskFull()) {
        counts.diskFull = true;
        continue;
      }
      qCWarning(lcImport).noquote() << "import: could not copy " + source + ":" << outcome.failure->what();
      ++counts.failed;
      continue;
    }
    if (track_queries::anyWithFilePath(db_.connection(), outcome.storedPath)) {
      // Already in the library; a new copy can only have been recorded by this batch, before the
      // library was locked.
      if (outcome.isNewCopy) recorded_.insert(outcome.storedPath);
      continue;
    }
    std::optional<QString> relink;
    if (auto existing = track_queries::byFilePath(db_.connection(), source)) relink = existing->id;
    relinkOf.insert(storage_.resolve(outcome.storedPath), relink);
  }

  QFuture<QList<ScannedTrack>> reading = batch.tags;
  QList<ScannedTrack> scanned = co_await guarded(lifetime_, std::move(reading));
  scanned.removeIf([&](const ScannedTrack& s) { return !relinkOf.contains(s.path); });
  counts.failed += static_cast<int>(relinkOf.size() - scanned.size());
  const qint64 addedAt = unixSecondsNow();

  // Pictures first, each distinct one put once, then every record of the batch, each in its own
  // transaction, on a worker.
  QHash<QByteArray, QString> artworkIds;
  QList<Record> records;
  for (ScannedTrack& s : scanned) {
    QString artworkId;
    if (s.artwork) {
      const auto known = artworkIds.constFind(*s.artwork);
      if (known != artworkIds.cend()) {
        artworkId = *known;
      } else {
        Task<QString> putting = artwork_.put(*s.artwork);
        artworkId = co_await guarded(lifetime_, std::move(putting));
        artworkIds.insert(*s.artwork, artworkId);
      }
    }
    s.artwork.reset();  // stored; the worker needs only the text fields
    const std::optional<QString> storedPath = storage_.storedFormOf(s.path);
    if (!storedPath) continue;
    std::optional<QString> relink = relinkOf.value(s.path);
    records.append(Record{std::move(s), *storedPath, artworkId, std::move(relink)});
  }
  if (records.isEmpty()) co_return;  // nothing new in this batch
  auto results = std::make_shared<QList<ImportResult>>();
  std::exception_ptr failure;
  while (true) {
    failure = nullptr;
    std::function<void(DbConnection&)> recordRest = [left = records.mid(results->size()), addedAt,
                                                     results](DbConnection& connection) {
      for (const Record& r : left)
        results->append(importScanned(connection, r.scanned, r.storedPath, r.artworkId, r.relink, addedAt));
    };
    if (!connection_)
      connection_ = std::make_shared<WorkerConnection>(db_.connection().path(), kImportCheckpointPages);
    try {
      Task<void> writing = writeOnWorker(db_, connection_, std::move(recordRest));
      co_await guarded(lifetime_, std::move(writing));
    } catch (const OwnerGone&) {
      throw;
    } catch (...) {
      failure = std::current_exception();
    }
    if (!failure || !isBusyFailure(failure)) break;
    // Another program holds the library: the rest goes in once it lets go.
    Task<bool> waiting = whenLocked();
    if (!co_await guarded(lifetime_, std::move(waiting))) break;
  }
  // The tracks written before a failure stay recorded.
  for (qsizetype i = 0; i < results->size(); ++i) {
    recorded_.insert(records[i].storedPath);
    ++((*results)[i] == ImportResult::Added ? counts.added : counts.updated);
  }
  if (failure) {
    counts.unwritten = static_cast<int>(records.size() - results->size());
    std::rethrow_exception(failure);
  }
}

Task<void> BatchRecorder::closeConnection() {
  if (!connection_) co_return;
  auto closing = closeOnWorker(std::exchange(connection_, nullptr));
  co_await closing;
}

Task<void> BatchRecorder::discard(QList<SongStoreOutcome> stored) {
  QStringList unused;
  for (const SongStoreOutcome& outcome : stored) {
    if (!outcome.isNewCopy) continue;
    // A new copy took a name that was free before its batch; when the library cannot tell
    // whether a track uses it, removing it gives back the folder as it was.
    bool used = false;
    try {
      used = track_queries::anyWithFilePath(db_.connection(), outcome.storedPath);
    } catch (const DbError& e) {
      qCWarning(lcImport).noquote() << "import: cannot tell whether a track uses" << outcome.storedPath << ":"
                                    << e.what();
    }
    if (!used) unused.append(outcome.storedPath);
  }
  auto deleting = storage_.deleteAllStored(std::move(unused));
  co_await deleting;
}

Task<void> BatchRecorder::discardUnrecorded(QList<SongStoreOutcome> stored) {
  // A new copy took a name that was free before its batch: only this batch can have recorded it.
  QStringList unrecorded;
  for (const SongStoreOutcome& outcome : stored)
    if (outcome.isNewCopy && !recorded_.contains(outcome.storedPath)) unrecorded.append(outcome.storedPath);
  auto deleting = storage_.deleteAllStored(std::move(unrecorded));
  co_await deleting;
}

}  // namespace qlm
