/*
 * Runs one import at a time as a chain of coroutines and shows it through a single ScanProgress
 * value. Every import ends up in scanCounting, which lists the files, lets an ImportPipeline work
 * through them and closes the recorder's connection before it frees the service. state_ and held_
 * together say whether the service is free; callers that find it taken return false, or park a
 * promise in freeWaiters_ and look again. OwnerGone from a guarded wait must pass through without
 * touching a member, so it has its own catch ahead of the general ones.
 */
#include "features/library/scan/scan_service.h"

#include <QCoroFuture>
#include <QDebug>
#include <QFileInfo>
#include <QTimer>
#include <numeric>

#include "core/db/library_database.h"
#include "core/db/library_lock_wait.h"
#include "core/db/track_queries.h"
#include "core/l10n/tr.h"
#include "core/storage/app_storage.h"
#include "core/utils/guarded.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"
#include "features/library/scan/audio_file_list.h"
#include "features/library/scan/duration_prober.h"
#include "features/library/scan/import_abandoned.h"
#include "features/library/scan/import_pipeline.h"
#include "shared/notices/notice_service.h"

namespace qlm {

ScanService::ScanService(AppStorage& storage, LibraryDatabase& db, ArtworkStore& artwork,
                         NoticeService& notices, DurationProber& prober, Analytics& analytics,
                         std::chrono::milliseconds waitLimit)
    : storage_(storage),
      db_(db),
      notices_(notices),
      prober_(prober),
      recorder_(storage, db, artwork),
      endNotices_(notices, analytics),
      waitLimit_(waitLimit) {
  connect(this, &ScanService::nowFree, this, &ScanService::wakeWaiters);
}

ScanService::~ScanService() {
  wakeWaiters();  // they find the service gone
}

void ScanService::setState(ScanProgress next) {
  // An equal state emits nothing, so the same progress may be set again and again, as the library
  // wait can do.
  if (next == state_) return;
  state_ = std::move(next);
  emit stateChanged();
}

void ScanService::fireFree() {
  // Deferred, so that whoever frees the service can take it again before any waiter reacts.
  QMetaObject::invokeMethod(this, &ScanService::nowFree, Qt::QueuedConnection);
}

Task<void> ScanService::waitUntilFreeOrASecond() {
  // Woken by the free signal, by the service going, or after a second: the timer needs nothing of
  // the service, so the wait ends even when it is gone.
  auto woken = std::make_shared<QPromise<void>>();
  woken->start();
  // Promises ended by their timer are still in the list. Without this an import that waits for
  // minutes would leave one behind each second.
  std::erase_if(freeWaiters_, [](const auto& waiter) { return waiter->future().isFinished(); });
  freeWaiters_.push_back(woken);
  QTimer::singleShot(std::chrono::seconds(1), [woken] { wake(*woken); });
  QFuture<void> done = woken->future();
  co_await done;
}

Task<bool> ScanService::waitUntilFree(std::function<bool()> stop) {
  // Looked at again after each wake, because another waiter woken by the same signal may have
  // taken the service. `stop` is asked only while the service is busy, so a free service gives
  // true without asking it.
  while (!isFree()) {
    if (stop && stop()) co_return false;
    co_await guarded(this, waitUntilFreeOrASecond());
  }
  co_return true;
}

void ScanService::wake(QPromise<void>& waiter) {
  // The timer and the waiter list share the promise; whichever comes second finds it finished and
  // does nothing.
  if (!waiter.future().isFinished()) waiter.finish();
}

void ScanService::wakeWaiters() {
  // The list is emptied before the first wake, so a waiter that registers again meanwhile lands in
  // the new list and not in the one being walked.
  for (const auto& waiter : std::exchange(freeWaiters_, {})) wake(*waiter);
}

Task<void> ScanService::scanWhenFree(QStringList paths, QString source) {
  try {
    while (true) {
      // `paths` and `source` are copied, not moved: a refused scan is tried again with them.
      auto scanning = scanCounting(paths, source, 0);
      bool accepted = false;
      try {
        accepted = co_await scanning;
      } catch (const OwnerGone&) {
        throw;
      } catch (const std::exception& e) {
        // The scan's end notice has told the user; the details go to the log.
        qCWarning(lcImport).noquote() << "import: the import of" << source << "files failed:" << e.what();
        // Only a refusal leads to another try; an import that failed is not repeated.
        co_return;
      }
      if (accepted) co_return;
      co_await guarded(this, waitUntilFreeOrASecond());
    }
  } catch (const OwnerGone& gone) {
    logAbandoned(gone);  // the service went while this import waited for it or ran
  }
}

Task<bool> ScanService::scanPaths(QStringList paths, QString source) {
  return abandonedWhenGone(scanCounting(std::move(paths), std::move(source), 0));
}

Task<bool> ScanService::scanCounting(QStringList paths, QString source, int skippedBefore,
                                     StoredPaths* storedOf) {
  // Nothing is awaited between this check and setState, so two imports cannot both get past it.
  if (!isFree()) co_return false;
  // A cancelled scan leaves the flag set; without the reset it would end the next one too.
  cancel_ = false;
  setState(ScanProgress{.scanning = true});
  ImportCounts counts;
  counts.skipped = skippedBefore;
  std::exception_ptr failure;
  int fileCount = 0;
  try {
    Task<ImportFileList> listing = listImportFiles(paths);
    const ImportFileList list = co_await guarded(this, std::move(listing));
    for (const QString& unnamed : list.unnamed)
      qCWarning(lcImport).noquote() << "import: could not import " + unnamed +
                                           ": its name is not valid UTF-8";
    // Adds to what the caller could not store: skippedBefore 2 and one unnamed file make 3.
    counts.skipped += static_cast<int>(list.unnamed.size());
    fileCount = static_cast<int>(list.files.size());
    auto importing = importFiles(list.files, list.sizes, counts, storedOf);
    co_await importing;
  } catch (const OwnerGone&) {
    throw;  // nothing of the service is touched once it is gone
  } catch (...) {
    // Kept for later, since a catch block cannot co_await and the connection has to be closed
    // after a failure as well.
    failure = std::current_exception();
  }
  // Closed before the service is free: a restore that takes it next replaces the library file.
  Task<void> closing = recorder_.closeConnection();
  co_await guarded(this, std::move(closing));
  // Starts from the last published progress, so the processed and added numbers outlive the scan;
  // just the flags and the path are reset.
  ScanProgress end = state_;
  end.scanning = end.cancelling = false;
  end.currentPath.clear();
  setState(end);
  fireFree();
  if (failure) {
    // The pipeline counts through a reference, so `counts` holds what was reached before the
    // failure.
    endNotices_.showFailure(failure, counts);
    std::rethrow_exception(failure);
  }
  // Reads state_.processed and cancel_, which the next scan resets: no await may come between
  // fireFree and this call.
  endNotices_.showEnd(source, fileCount, state_.processed, cancel_, counts);
  prober_.probeMissing();
  // Also reached after a cancel or when importFiles gave false: true says that the scan ran, not
  // that every file came in.
  co_return true;
}

// Grows the chunk batch by batch from 48 files while the total stays within 32 MiB. With 500 files
// of 200 KiB and `from` 12, 48 files are 9600 KiB and each batch adds 2400: nine more fit (31200
// KiB), the tenth would make 33600, over 32768, so the answer is 156. With files of 4 MiB the
// first extra batch is already too much and it stays 48. `from` must not lie beyond the end of
// `sizes`.
int ScanService::storeChunkAt(const QList<qint64>& sizes, int from) {
  if (from == 0) return batchSize;  // the first progress comes soon
  const int count = static_cast<int>(sizes.size());
  const auto bytesOf = [&](int begin, int end) {
    return std::accumulate(sizes.begin() + begin, sizes.begin() + end, qint64(0));
  };
  int end = std::min(from + storeChunkSize, count);
  qint64 bytes = bytesOf(from, end);
  // The steps of 12 from 48 land exactly on the maximum of 192, so it is not overshot.
  while (end < count && end - from < maxStoreChunkSize) {
    const int next = std::min(end + batchSize, count);
    bytes += bytesOf(end, next);
    if (bytes > storeChunkBytes) break;
    end = next;
  }
  return end - from;
}

Task<bool> ScanService::importFiles(QStringList files, QList<qint64> sizes, ImportCounts& counts,
                                    StoredPaths* storedOf) {
  // The pipeline lives in this coroutine's frame and reaches the service through these callbacks.
  // `counts` and `storedOf` belong to the caller, which has to keep them until the run ends.
  ImportPipeline pipeline(
      ImportPipeline::Parts{.owner = this,
                            .storage = storage_,
                            .db = db_,
                            .recorder = recorder_,
                            .cancelled = [this] { return cancel_; },
                            .publish = [this](ScanProgress next) { setState(std::move(next)); },
                            .waitForTheLibrary = [this] { return waitForTheLibrary(); }},
      std::move(files), std::move(sizes), counts, storedOf);
  Task<bool> importing = pipeline.run();
  co_return co_await importing;
}

Task<bool> ScanService::waitForTheLibrary() {
  const auto waitingIs = [this](bool waiting) {
    ScanProgress next = state_;
    next.waitingForLibrary = waiting;
    setState(next);
  };
  bool free = false;
  try {
    // The write has waited for the lock already: the first look tells it at once.
    Task<> waiting = waitForLibraryFile(db_.connection().path(),
                                        LibraryWait{.limit = waitLimit_,
                                                    .firstLook = std::chrono::milliseconds(0),
                                                    .stop = [this] { return cancel_; },
                                                    .whileWaiting = [waitingIs] { waitingIs(true); }});
    co_await guarded(this, std::move(waiting));
    // A cancel ends the wait without an exception, just as a freed library does; the flag tells
    // them apart.
    free = !cancel_;
  } catch (const OwnerGone&) {
    throw;
  } catch (const DbError& e) {
    qCWarning(lcImport).noquote() << "import: the library stayed locked:" << e.what();
  }
  // Cleared after success, cancel and timeout alike, or the progress would go on saying that it
  // waits. OwnerGone skips this, as it writes to the service.
  waitingIs(false);
  co_return free;
}

void ScanService::cancelScan() {
  // While moveInAndImport is still moving files, held_ is set but no scan runs, so a cancel does
  // nothing then.
  if (!state_.scanning || cancel_) return;
  cancel_ = true;
  ScanProgress next = state_;
  next.cancelling = true;
  setState(next);
}

bool ScanService::holdImports() {
  if (!isFree()) return false;
  held_ = true;
  return true;
}

void ScanService::releaseImports() {
  // One flag, not a count, and moveInAndImport uses it too: call this only after holdImports
  // returned true, or another's hold is dropped.
  held_ = false;
  fireFree();
}

Task<QList<std::optional<QString>>> ScanService::storeAndImport(QStringList paths, QString source, bool move,
                                                                std::function<bool()> stop) {
  return abandonedWhenGone(
      storeAndImportWhileAlive(std::move(paths), std::move(source), move, std::move(stop)));
}

Task<QList<std::optional<QString>>> ScanService::storeAndImportWhileAlive(QStringList paths, QString source,
                                                                          bool move,
                                                                          std::function<bool()> stop) {
  while (true) {
    auto waiting = waitUntilFree(stop);
    // The list is as long as the input, with each entry empty.
    if (!co_await waiting) co_return QList<std::optional<QString>>(paths.size());
    // Found free in this turn: nothing has taken the service since.
    if (move) {
      auto importing = moveInAndImport(std::move(paths), std::move(source));
      co_return co_await importing;
    }
    auto importing = copyInAndImport(paths, source);
    std::optional<QList<std::optional<QString>>> stored = co_await importing;
    // No list means that the scan was refused, so the loop waits for the service again.
    if (stored) co_return *stored;
  }
}

Task<std::optional<QList<std::optional<QString>>>> ScanService::copyInAndImport(QStringList paths,
                                                                                QString source) {
  StoredPaths storedOf;
  auto scanning = scanCounting(paths, std::move(source), 0, &storedOf);
  if (!co_await scanning) co_return std::nullopt;
  QList<std::optional<QString>> stored;
  stored.reserve(paths.size());
  // Answers follow the order of the inputs: for a, b and c with only a and c recorded, the middle
  // entry is empty. A path given twice gets the same answer twice.
  for (const QString& path : paths) {
    const auto found = storedOf.constFind(path);
    stored.append(found == storedOf.cend() ? std::nullopt : std::optional<QString>(*found));
  }
  co_return stored;
}

Task<QList<std::optional<QString>>> ScanService::moveInAndImport(QStringList paths, QString source) {
  // Set directly because the caller has just found the service free; it keeps other imports out
  // while no scan is running yet.
  held_ = true;
  bool diskFull = false;
  QList<std::optional<QString>> stored;
  std::exception_ptr failure;
  try {
    db_.ensureWritable();  // nothing is stored whose record could not be written
    auto storing = moveAll(paths, diskFull);
    stored = co_await storing;
  } catch (const OwnerGone&) {
    throw;  // what was moved in stays in the song folder for the next start
  } catch (...) {
    failure = std::current_exception();
  }
  // The hold must go before the scan, which scanCounting would refuse otherwise. nowFree is
  // queued, so the scan below takes the service before the waiters look.
  held_ = false;
  fireFree();
  if (failure) {
    endNotices_.showFailure(failure, ImportCounts{});
    std::rethrow_exception(failure);
  }

  QStringList copies;
  int notStored = 0;
  for (const auto& s : stored) {
    if (s)
      copies.append(storage_.resolve(*s));
    else
      ++notStored;
  }
  if (diskFull) {
    if (!copies.isEmpty()) {
      // Songs moved in before the disk filled up are still imported, and the notice follows once
      // they are.
      auto scanning = scanCounting(copies, source, 0);
      co_await scanning;
    }
    notices_.showNotice(qlm::tr("You don't have enough storage"));
  } else if (!copies.isEmpty() || notStored > 0) {
    // Files that could not be stored count in the scan's end notice as not imported.
    auto scanning = scanCounting(copies, source, notStored);
    co_await scanning;
  }
  // Tells what was stored, not what was recorded: a cancelled scan leaves these paths in place,
  // unlike in copyInAndImport.
  co_return stored;
}

Task<QList<std::optional<QString>>> ScanService::moveAll(QStringList paths, bool& diskFull) {
  QList<std::optional<QString>> stored;
  // 100 paths go as 48, 48 and 4. A full disk ends the loop after the current batch, so `diskFull`
  // must come in false.
  for (qsizetype start = 0; start < paths.size() && !diskFull; start += storeChunkSize) {
    const QStringList batch = paths.mid(start, storeChunkSize);
    StoreTask storing = storage_.addAll(batch, true);
    const QList<SongStoreOutcome> outcomes = co_await guarded(this, std::move(storing));
    for (qsizetype i = 0; i < outcomes.size(); ++i) {
      // One failed file leaves an empty entry and the others go on; outcomes[i] is taken to belong
      // to batch[i].
      if (const auto& failure = outcomes[i].failure) {
        qCWarning(lcImport).noquote() << "import: could not store " + batch[i] + ":" << failure->what();
        diskFull = diskFull || failure->isDiskFull();
        stored.append(std::nullopt);
      } else {
        stored.append(outcomes[i].storedPath);
      }
    }
  }
  stored.resize(paths.size());  // the inputs after a full disk were not tried
  co_return stored;
}

Task<void> ScanService::importStrays() { return abandonedWhenGone(importStraysWhileAlive()); }

Task<void> ScanService::importStraysWhileAlive() {
  // An import under way has songs in the store whose records are still to be written.
  auto free = waitUntilFree();
  co_await free;
  const QSet<QString> waiting = storage_.waitingToBeDeleted();
  QStringList strays;
  auto collect = [&](const QString& file) {
    // Tracks and the deletion list name a song by this relative form: a file a.mp3 is looked up as
    // /songs/a.mp3.
    const QString stored = QStringLiteral("/songs/") + QFileInfo(file).fileName();
    if (!waiting.contains(stored) && !track_queries::anyWithFilePath(db_.connection(), stored))
      strays.append(file);
  };
  try {
    // Listed on the storage's chain, before any copy of an import that starts meanwhile.
    Task<QStringList> listing = storage_.storedSongs();
    const QStringList stored = co_await guarded(this, std::move(listing));
    for (const QString& file : stored) collect(file);
    Task<QList<RenamedSong>> renaming = storage_.renameUnstorableSongs();
    const QList<RenamedSong> renamed = co_await guarded(this, std::move(renaming));
    // Renamed songs are looked up under their new name, the one they now have on disk.
    for (const RenamedSong& song : renamed) collect(storage_.songsDir() + QLatin1Char('/') + song.to);
  } catch (const OwnerGone&) {
    throw;
  } catch (const std::exception&) {
    endNotices_.showFailure(std::current_exception(), ImportCounts{});
    throw;
  }
  if (strays.isEmpty()) co_return;
  qCWarning(lcImport).noquote() << "import:" << strays.size() << "song(s) in the store had no track";
  // Outside the try above, because scanCounting shows its own failure notice and a second one
  // would follow. It waits for the service again, which may have been taken during the listing.
  auto importing = storeAndImportWhileAlive(strays, QStringLiteral("recovered"), false, {});
  co_await importing;
}

}  // namespace qlm
