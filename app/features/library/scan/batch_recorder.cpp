#include "features/library/scan/batch_recorder.h"

#include <QDebug>
#include <QHash>

#include "core/db/library_database.h"
#include "core/db/record_values.h"
#include "core/db/track_queries.h"
#include "core/storage/app_storage.h"
#include "core/utils/task.h"
#include "features/library/artwork_store.h"
#include "features/library/scan/scanned_track.h"
#include "features/library/scan/track_import.h"

namespace qlm {

BatchRecorder::BatchRecorder(AppStorage& storage, LibraryDatabase& db, ArtworkStore& artwork)
    : storage_(storage), db_(db), artwork_(artwork) {}

Task<void> BatchRecorder::record(QStringList sources, QList<SongStoreOutcome> stored, ImportCounts& counts) {
  recorded_.clear();
  // Stored copy (absolute path) -> the track to relink to it, in the order of first storing.
  QStringList copies;
  QHash<QString, std::optional<QString>> relinkOf;
  for (qsizetype i = 0; i < stored.size(); ++i) {
    const SongStoreOutcome& outcome = stored[i];
    const QString& source = sources[i];
    if (outcome.failure) {
      if (outcome.failure->isDiskFull()) {
        counts.diskFull = true;
        continue;
      }
      qWarning().noquote() << "import: could not copy " + source + ":" << outcome.failure->what();
      ++counts.failed;
      continue;
    }
    if (track_queries::anyWithFilePath(db_.connection(), outcome.storedPath))
      continue;  // already in the library
    const QString copy = storage_.resolve(outcome.storedPath);
    std::optional<QString> relink;
    if (auto existing = track_queries::byFilePath(db_.connection(), source)) relink = existing->id;
    if (!relinkOf.contains(copy)) copies.append(copy);
    relinkOf.insert(copy, relink);
  }

  auto reading = readTagsOf(copies);
  const QList<ScannedTrack> scanned = co_await reading;
  counts.failed += static_cast<int>(copies.size() - scanned.size());
  const qint64 addedAt = unixSecondsNow();

  // Pictures first, then every record in the same event-loop turn.
  QStringList artworkIds;
  for (const ScannedTrack& s : scanned) {
    QString id;
    if (s.artwork) {
      auto putting = artwork_.put(*s.artwork);
      id = co_await putting;
    }
    artworkIds.append(id);
  }
  for (qsizetype i = 0; i < scanned.size(); ++i) {
    const std::optional<QString> storedPath = storage_.storedFormOf(scanned[i].path);
    if (!storedPath) continue;
    const ImportResult r =
        importScanned(db_, scanned[i], *storedPath, artworkIds[i], relinkOf.value(scanned[i].path), addedAt);
    recorded_.insert(*storedPath);
    ++(r == ImportResult::Added ? counts.added : counts.updated);
  }
}

void BatchRecorder::discard(const QList<SongStoreOutcome>& stored) {
  for (const SongStoreOutcome& outcome : stored) {
    if (!outcome.isNewCopy) continue;
    // A new copy took a name that was free before its batch; when the library cannot tell
    // whether a track uses it, removing it gives back the folder as it was.
    bool used = false;
    try {
      used = track_queries::anyWithFilePath(db_.connection(), outcome.storedPath);
    } catch (const DbError& e) {
      qWarning().noquote() << "import: cannot tell whether a track uses" << outcome.storedPath << ":"
                           << e.what();
    }
    if (!used) storage_.deleteStored(outcome.storedPath);
  }
}

void BatchRecorder::discardUnrecorded(const QList<SongStoreOutcome>& stored) {
  // A new copy took a name that was free before its batch: only this batch can have recorded it.
  for (const SongStoreOutcome& outcome : stored)
    if (outcome.isNewCopy && !recorded_.contains(outcome.storedPath))
      storage_.deleteStored(outcome.storedPath);
}

}  // namespace qlm
