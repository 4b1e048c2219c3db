#pragma once
// One import of a list of audio files into the library: the files are stored in the song folder
// chunk by chunk (ScanService::storeChunkAt), each chunk's batches have their tags read at once,
// and batch after batch is recorded while the storage already copies the next chunk. Progress is
// published after every batch.
//
// Every way the import ends early goes through one place, abandon(), which says what becomes of
// the songs already stored that no record uses:
//   kept       another program held the library beyond the wait, or the service went (then
//              nothing of it is touched): they stay in the song folder, and the next start imports
//              them;
//   dropped    a cancel, or a failure: the copies stored ahead of the failed or last batch go;
//   with the batch   a cancel while waiting for the library, a damaged library or a full disk: the
//              unrecorded copies of the batch itself go as well, as their records cannot be written.
//
// Made and run by ScanService::importFiles, UI thread only. Every wait is guarded by the service
// (`owner`): once it has gone, the pipeline unwinds with OwnerGone without touching it.

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/utils/task.h"
#include "features/library/scan/batch_recorder.h"
#include "features/library/scan/scan_progress.h"

namespace qlm {

class AppStorage;
class LibraryDatabase;

class ImportPipeline {
 public:
  /// The service's parts that the import works with; all outlive the pipeline unless `owner` goes.
  struct Parts {
    const QObject* owner;
    AppStorage& storage;
    LibraryDatabase& db;
    BatchRecorder& recorder;
    /// Whether the user asked the scan to stop.
    std::function<bool()> cancelled;
    /// The scan's progress after each batch.
    std::function<void(ScanProgress)> publish;
    /// Waits for a library that another program holds: true once it is free.
    BatchRecorder::LockWait waitForTheLibrary;
  };
  /// The source -> stored path of each file that a recorded batch held.
  using StoredPaths = QHash<QString, QString>;

  /// `counts` and `storedOf` (may be null) must outlive the run.
  ImportPipeline(Parts parts, QStringList files, QList<qint64> sizes, ImportCounts& counts,
                 StoredPaths* storedOf);

  /// Imports the files: false when the disk filled up, true otherwise (a cancel included). Throws
  /// the failure that stopped it, after abandon().
  Task<bool> run();

 private:
  enum class Leftovers { kept, keptForAServiceGone, dropped, droppedWithTheBatch };
  using StoreTask = Task<QList<SongStoreOutcome>>;

  void storeNext();
  /// Waits for the chunk stored ahead and starts reading its batches' tags.
  Task<void> takeStoredChunk(int start);
  /// The one way to end early: what becomes of the stored songs without records. `batch`: the
  /// outcomes of the batch being recorded, for droppedWithTheBatch.
  Task<void> abandon(Leftovers leftovers, QList<SongStoreOutcome> batch = {});
  /// Waits for the chunk stored ahead, if any, and returns its outcomes (none when it failed).
  static Task<QList<SongStoreOutcome>> finishStoring(std::optional<StoreTask> ahead);

  Parts parts_;
  QStringList files_;
  QList<qint64> sizes_;
  ImportCounts& counts_;
  StoredPaths* storedOf_;
  int total_;
  int requested_ = 0;  // files handed to the storage so far
  int processed_ = 0;  // files of the batches recorded so far
  std::optional<StoreTask> ahead_;
  QList<StoredBatch> chunk_;  // the stored chunk's batches not recorded yet, their tags being read
};

}  // namespace qlm
