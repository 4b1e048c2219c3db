#pragma once
// The import pipeline: turns audio files on disk into tracks of the library. The accepted files
// are stored in the song folder through the song storage (on its worker, the first batch of 12
// alone, then four batches or more at a time, each store on disk before anything of it is recorded). In
// batches of 12, their tags, size, time and first picture are read on a worker thread, one per
// batch, all of a store's batches at once as soon as it is stored; then batch after batch, the
// pictures go into the artwork store and each track is written in its own transaction with its
// "import" event (or an existing track is relinked to the stored copy). While the batches of one
// store are read and recorded, the storage already copies the next files. Progress is published
// after every batch; the end is told by a notice, the "import_finished" event and a duration
// measuring run. A cancel ends the scan after the batch being recorded; the copies stored ahead of
// it are removed again. A library that another program holds locked is waited for (the progress
// says so, and Cancel still works); the import goes on once it is free, and only a lock that
// outlasts the wait limit stops it, with a notice that says how many files were not imported.
//
// At most one scan runs at a time; other imports wait until the service is free (woken by the
// free signal, or every second). A restore holds imports off with holdImports/releaseImports.
// One long-lived object (scanServiceProvider), UI thread only. Destroyed while an import runs
// (its provider container went), the import gives up at its next step: its coroutines unwind
// without touching the service or its collaborators (every wait is guarded by the service), the
// caller gets ImportAbandoned, and songs already moved into the song folder without a record are
// imported at the next start.

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPromise>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/utils/task.h"
#include "features/library/scan/batch_recorder.h"
#include "features/library/scan/import_end_notices.h"
#include "features/library/scan/scan_progress.h"
#include "features/library/scan/scanned_track.h"

namespace qlm {

class Analytics;
class AppStorage;
class ArtworkStore;
class DurationProber;
class LibraryDatabase;
class NoticeService;

class ScanService : public QObject {
  Q_OBJECT
  Q_PROPERTY(qlm::ScanProgress state READ state NOTIFY stateChanged)

 public:
  static constexpr int batchSize = 12;
  /// Files stored at once after the first batch: at least four batches, more while they stay
  /// within storeChunkBytes, at most maxStoreChunkSize files. The storage waits for the disk once
  /// per store, so small songs go many to a wait, while large ones keep the next progress and the
  /// end of a cancel near.
  static constexpr int storeChunkSize = 4 * batchSize;
  static constexpr int maxStoreChunkSize = 16 * batchSize;
  static constexpr qint64 storeChunkBytes = qint64(32) << 20;
  /// How many files the import stores at once from the file at `from`, given every file's size.
  static int storeChunkAt(const QList<qint64>& sizes, int from);

  /// How long an import waits for a library that another program holds before it stops.
  static constexpr std::chrono::milliseconds libraryWaitLimit{std::chrono::minutes(5)};

  /// `analytics` receives the "import_finished" events; `waitLimit` bounds each wait for a library
  /// that another program holds.
  ScanService(AppStorage& storage, LibraryDatabase& db, ArtworkStore& artwork, NoticeService& notices,
              DurationProber& prober, Analytics& analytics,
              std::chrono::milliseconds waitLimit = libraryWaitLimit);
  ~ScanService() override;

  const ScanProgress& state() const { return state_; }
  bool isFree() const { return !state_.scanning && !held_; }

  /// Scans `paths` (files and folders) once the service is free; `source` goes into the
  /// "import_finished" event ("drop", "files", "folder"). A failure ends in the scan's end notice
  /// and the log; it is not passed on.
  Task<void> scanWhenFree(QStringList paths, QString source);
  /// Scans now (ImportAbandoned when the service goes meanwhile): false at once when a scan runs or imports
  /// are held, true when it has finished. A failure (listing, database, worker) resets the state, ends in a
  /// notice that says what failed, and reaches the caller. Nothing is copied in while the library is damaged.
  Task<bool> scanPaths(QStringList paths, QString source);
  /// Stores the files (moving them when `move`) and imports what was stored. Returns the stored
  /// path of each input in order, none where it could not be stored; all none, with nothing
  /// stored, when `stop` says so while waiting for the service. Moved files are all moved in
  /// before the first is read; copies are read and recorded while the next ones are copied, as a
  /// scan does, and an input whose copy was not recorded (a cancel, a failure) has none. Ends with
  /// ImportAbandoned when the service goes meanwhile.
  Task<QList<std::optional<QString>>> storeAndImport(QStringList paths, QString source, bool move = false,
                                                     std::function<bool()> stop = {});
  /// Imports every stored song that no track uses and that is not waiting to be deleted, once
  /// the imports under way have recorded theirs. Ends with ImportAbandoned, as storeAndImport
  /// does, when the service goes meanwhile.
  Task<void> importStrays();
  /// Asks the running scan to stop after its current batch.
  void cancelScan();
  /// Takes the hold (no import starts until releaseImports); false when busy or already held.
  bool holdImports();
  void releaseImports();

 signals:
  void stateChanged();
  /// The free signal: the service may have become free.
  void nowFree();

 private:
  using StoreTask = Task<QList<SongStoreOutcome>>;
  Task<void> waitUntilFreeOrASecond();
  // The service's own coroutines, which unwind with OwnerGone when the service goes; the public
  // doors turn that into ImportAbandoned.
  Task<QList<std::optional<QString>>> storeAndImportWhileAlive(QStringList paths, QString source, bool move,
                                                               std::function<bool()> stop);
  Task<void> importStraysWhileAlive();
  /// True once the service is free, in the turn it is found free; false when `stop` says so first.
  Task<bool> waitUntilFree(std::function<bool()> stop = {});
  /// The source -> stored path of each file that a recorded batch held, into `storedOf` when given.
  using StoredPaths = QHash<QString, QString>;
  /// Imports the listed files through an ImportPipeline: false when the disk filled up.
  Task<bool> importFiles(QStringList files, QList<qint64> sizes, ImportCounts& counts, StoredPaths* storedOf);
  /// Waits, the progress saying so, until another program lets go of the library: true then,
  /// false when the user cancels or the wait limit passes first.
  Task<bool> waitForTheLibrary();
  Task<QList<std::optional<QString>>> moveAll(QStringList paths, bool& diskFull);
  /// Moves the files into the song folder, then imports what was moved; the service is free.
  Task<QList<std::optional<QString>>> moveInAndImport(QStringList paths, QString source);
  /// Copies and imports the files in one scan; none when the service was not free.
  Task<std::optional<QList<std::optional<QString>>>> copyInAndImport(QStringList paths, QString source);
  /// scanPaths, with `skippedBefore` files that could not be stored already counted as not
  /// imported (its end notice names them even when nothing else is left to scan).
  Task<bool> scanCounting(QStringList paths, QString source, int skippedBefore,
                          StoredPaths* storedOf = nullptr);
  void setState(ScanProgress next);
  void fireFree();
  static void wake(QPromise<void>& waiter);
  void wakeWaiters();

  AppStorage& storage_;
  LibraryDatabase& db_;
  NoticeService& notices_;
  DurationProber& prober_;
  BatchRecorder recorder_;
  ImportEndNotices endNotices_;
  ScanProgress state_;
  bool cancel_ = false;
  bool held_ = false;
  std::chrono::milliseconds waitLimit_;
  /// The imports that wait for the free signal.
  std::vector<std::shared_ptr<QPromise<void>>> freeWaiters_;
};

}  // namespace qlm
