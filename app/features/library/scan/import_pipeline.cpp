#include "features/library/scan/import_pipeline.h"

#include <QDebug>
#include <algorithm>
#include <exception>

#include "core/db/library_database.h"
#include "core/storage/app_storage.h"
#include "core/utils/guarded.h"
#include "core/utils/log_categories.h"
#include "features/library/scan/scan_service.h"

namespace qlm {

namespace {

// The library's own failure, when that is what stopped the import.
std::optional<DbError> libraryFailureOf(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const DbError& e) {
    return e;
  } catch (...) {
    return std::nullopt;
  }
}

// The store outcomes of batches that will not be recorded.
QList<SongStoreOutcome> outcomesOf(const QList<StoredBatch>& batches) {
  QList<SongStoreOutcome> outcomes;
  for (const StoredBatch& b : batches) outcomes += b.stored;
  return outcomes;
}

}  // namespace

ImportPipeline::ImportPipeline(Parts parts, QStringList files, QList<qint64> sizes, ImportCounts& counts,
                               StoredPaths* storedOf)
    : parts_(std::move(parts)),
      files_(std::move(files)),
      sizes_(std::move(sizes)),
      counts_(counts),
      storedOf_(storedOf),
      total_(static_cast<int>(files_.size())) {}

void ImportPipeline::storeNext() {
  const int size = ScanService::storeChunkAt(sizes_, requested_);
  ahead_.emplace(parts_.storage.addAll(files_.mid(requested_, size)));
  requested_ += size;
}

Task<void> ImportPipeline::takeStoredChunk(int start) {
  StoreTask storing = std::move(*ahead_);
  ahead_.reset();
  // Gone: the chunk stays in the song folder without records, and the next start imports it.
  const QList<SongStoreOutcome> stored = co_await guarded(parts_.owner, std::move(storing));
  const bool fullDisk = std::any_of(stored.begin(), stored.end(), [](const SongStoreOutcome& o) {
    return o.failure && o.failure->isDiskFull();
  });
  // The tags of every batch of the chunk are read while the first ones are recorded.
  for (qsizetype first = 0; first < stored.size(); first += ScanService::batchSize)
    chunk_.append(parts_.recorder.startReading(files_.mid(start + first, ScanService::batchSize),
                                               stored.mid(first, ScanService::batchSize)));
  if (requested_ < total_ && !parts_.cancelled() && !fullDisk && !parts_.db.isDamaged())
    storeNext();  // copied while this chunk is recorded
}

Task<bool> ImportPipeline::run() {
  parts_.publish(ScanProgress{.scanning = true, .total = total_});
  // No song is copied in whose record could not be written.
  if (total_ > 0) parts_.db.ensureWritable();
  if (total_ > 0) storeNext();
  for (int start = 0; start < total_; start += ScanService::batchSize) {
    if (chunk_.isEmpty()) {
      if (!ahead_) {
        if (!parts_.cancelled()) parts_.db.ensureWritable();  // found damaged meanwhile
        break;
      }
      Task<void> taking = takeStoredChunk(start);
      co_await taking;
    }

    StoredBatch batch = chunk_.takeFirst();
    const QList<SongStoreOutcome> stored = batch.stored;
    const QStringList sources = batch.sources;
    const int batchFiles = static_cast<int>(sources.size());
    std::exception_ptr failure;
    std::exception_ptr gone;
    try {
      Task<void> recording = parts_.recorder.record(std::move(batch), counts_, parts_.waitForTheLibrary);
      co_await guarded(parts_.owner, std::move(recording));
    } catch (const OwnerGone&) {
      gone = std::current_exception();
    } catch (...) {
      failure = std::current_exception();
    }
    if (gone) {
      Task<void> abandoning = abandon(Leftovers::keptForAServiceGone);
      co_await abandoning;
      std::rethrow_exception(gone);
    }
    if (failure) {
      const std::optional<DbError> libraryFailure = libraryFailureOf(failure);
      const bool busy = libraryFailure && libraryFailure->isBusy();
      if (busy && parts_.cancelled()) {
        // Cancelled while waiting for the library: the scan ends as a cancel does.
        Task<void> abandoning = abandon(Leftovers::droppedWithTheBatch, stored);
        co_await abandoning;
        break;
      }
      // Records that cannot be written now (a damaged file, a full disk) cannot be written at the
      // next start either; a library held beyond the wait may take them then, and the notice
      // counts the files that are not in the library now.
      Leftovers leftovers = Leftovers::dropped;
      if (busy) {
        leftovers = Leftovers::kept;
        counts_.left = counts_.unwritten + (total_ - processed_ - batchFiles);
      } else if (libraryFailure && (libraryFailure->isDamage() || libraryFailure->isDiskFull())) {
        leftovers = Leftovers::droppedWithTheBatch;
      }
      Task<void> abandoning = abandon(leftovers, stored);
      co_await abandoning;
      std::rethrow_exception(failure);
    }
    if (storedOf_)
      for (qsizetype i = 0; i < stored.size(); ++i)
        if (!stored[i].failure) storedOf_->insert(sources[i], stored[i].storedPath);
    if (counts_.diskFull) co_return false;
    processed_ += batchFiles;
    parts_.publish(ScanProgress{.scanning = true,
                                .cancelling = parts_.cancelled(),
                                .processed = processed_,
                                .total = total_,
                                .added = counts_.added,
                                .updated = counts_.updated,
                                .currentPath = sources.last()});
    if (parts_.cancelled()) {  // the walk stops before the next batch
      Task<void> abandoning = abandon(Leftovers::dropped);
      co_await abandoning;
      break;
    }
  }
  co_return true;
}

Task<void> ImportPipeline::abandon(Leftovers leftovers, QList<SongStoreOutcome> batch) {
  Task<QList<SongStoreOutcome>> finishing = finishStoring(std::exchange(ahead_, std::nullopt));
  if (leftovers == Leftovers::keptForAServiceGone) {
    co_await finishing;  // alone: nothing of the service is there to be touched
    co_return;
  }
  QList<SongStoreOutcome> storedAhead = co_await guarded(parts_.owner, std::move(finishing));
  if (leftovers == Leftovers::kept) co_return;
  if (leftovers == Leftovers::droppedWithTheBatch) {
    Task<void> discarding = parts_.recorder.discardUnrecorded(std::move(batch));
    co_await guarded(parts_.owner, std::move(discarding));
  }
  // Nothing of these is recorded, and the scan ends anyway with its own cause.
  Task<void> discarding = parts_.recorder.discard(outcomesOf(chunk_) + storedAhead);
  co_await guarded(parts_.owner, std::move(discarding));
}

Task<QList<SongStoreOutcome>> ImportPipeline::finishStoring(std::optional<StoreTask> ahead) {
  if (!ahead) co_return {};
  try {
    co_return co_await *ahead;
  } catch (const std::exception& e) {
    qCWarning(lcImport).noquote() << "import: storing the next batch failed:" << e.what();
  }
  co_return {};
}

}  // namespace qlm
