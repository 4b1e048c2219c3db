#include "features/library/scan/scan_service.h"

#include <QCoroSignal>
#include <QDebug>
#include <QFileInfo>
#include <QTimer>

#include "core/db/library_database.h"
#include "core/db/record_values.h"
#include "core/db/track_queries.h"
#include "core/l10n/tr.h"
#include "core/storage/app_storage.h"
#include "core/telemetry/analytics.h"
#include "core/utils/file_error.h"
#include "features/library/artwork_store.h"
#include "features/library/scan/audio_file_list.h"
#include "features/library/scan/duration_prober.h"
#include "features/library/scan/track_import.h"
#include "shared/notices/notice_service.h"

namespace qlm {

ScanService::ScanService(AppStorage& storage, LibraryDatabase& db, ArtworkStore& artwork,
                         NoticeService& notices, DurationProber& prober)
    : storage_(storage), db_(db), artwork_(artwork), notices_(notices), prober_(prober) {}

void ScanService::setState(ScanProgress next) {
  if (next == state_) return;
  state_ = std::move(next);
  emit stateChanged();
}

void ScanService::fireFree() {
  // Deferred, so that whoever frees the service can take it again before any waiter reacts.
  QMetaObject::invokeMethod(this, &ScanService::nowFree, Qt::QueuedConnection);
}

QCoro::Task<void> ScanService::waitUntilFreeOrASecond() {
  auto woken = qCoro(this, &ScanService::nowFree, std::chrono::seconds(1));
  co_await woken;
}

QCoro::Task<void> ScanService::scanWhenFree(QStringList paths, QString source) {
  while (true) {
    auto scanning = scanPaths(paths, source);
    if (co_await scanning) co_return;
    auto waiting = waitUntilFreeOrASecond();
    co_await waiting;
  }
}

QCoro::Task<bool> ScanService::scanPaths(QStringList paths, QString source) {
  if (!isFree()) co_return false;
  cancel_ = false;
  setState(ScanProgress{.scanning = true});
  Counts counts;
  std::exception_ptr failure;
  int fileCount = 0;
  try {
    auto listing = listImportFiles(paths);
    const QStringList files = co_await listing;
    fileCount = files.size();
    auto importing = importFiles(files, counts);
    co_await importing;
  } catch (...) {
    failure = std::current_exception();
  }
  ScanProgress end = state_;
  end.scanning = end.cancelling = false;
  end.currentPath.clear();
  setState(end);
  fireFree();
  if (failure) std::rethrow_exception(failure);
  showEndNotice(source, fileCount, counts);
  prober_.probeMissing();
  co_return true;
}

void ScanService::showEndNotice(const QString& source, int fileCount, const Counts& counts) {
  if (counts.diskFull) {
    notices_.showNotice(qlm::tr("You don't have enough storage"));
  } else if (cancel_) {
    notices_.showNotice(qlm::tr("Import cancelled — %@ tracks were already added", {counts.added}));
  } else if (fileCount > 0) {
    Analytics::track(QStringLiteral("import_finished"),
                     {{"source", source}, {"added", countBucket(counts.added)}});
    const int processed = state_.processed;
    const int already = processed - counts.added - counts.failed;
    if (counts.added > 0 && processed == counts.added)
      notices_.showNotice(counts.added == 1 ? qlm::tr("Track Added")
                                            : qlm::tr("%@ Tracks Added", {counts.added}));
    else if (counts.failed == 0)
      notices_.showNotice(
          qlm::tr("Import finished: %@ new, %@ already in the library", {counts.added, already}));
    else
      notices_.showNotice(
          qlm::tr("Import finished: %@ new, %@ already in the library, %@ could not be imported",
                  {counts.added, already, counts.failed}));
  }
}

QCoro::Task<bool> ScanService::importFiles(QStringList files, Counts& counts) {
  const int total = static_cast<int>(files.size());
  setState(ScanProgress{.scanning = true, .total = total});
  for (int start = 0; start < total && !cancel_; start += batchSize) {
    const QStringList batch = files.mid(start, batchSize);
    auto importing = importBatch(batch, counts);
    co_await importing;
    if (counts.diskFull) co_return false;
    setState(ScanProgress{.scanning = true,
                          .cancelling = cancel_,
                          .processed = state_.processed + static_cast<int>(batch.size()),
                          .total = total,
                          .added = counts.added,
                          .updated = counts.updated,
                          .currentPath = batch.last()});
  }
  co_return true;
}

QCoro::Task<void> ScanService::importBatch(QStringList batch, Counts& counts) {
  // Stored copy (absolute path) -> the track to relink to it, in the order of first storing.
  QStringList copies;
  QHash<QString, std::optional<QString>> relinkOf;
  for (const QString& source : batch) {
    StoredSong stored;
    try {
      auto storing = storage_.add(source, false);
      stored = co_await storing;
    } catch (const DiskFull&) {
      counts.diskFull = true;
      break;
    } catch (const FileError& e) {
      qWarning().noquote() << "import: could not copy " + source + ":" << e.what();
      ++counts.failed;
      continue;
    }
    if (track_queries::anyWithFilePath(db_.connection(), stored.storedPath))
      continue;  // already in the library
    const QString copy = storage_.resolve(stored.storedPath);
    std::optional<QString> relink;
    if (auto existing = track_queries::byFilePath(db_.connection(), source)) relink = existing->id;
    if (!relinkOf.contains(copy)) copies.append(copy);
    relinkOf.insert(copy, relink);
  }

  auto reading = readTagsOf(copies);
  const QList<ScannedTrack> scanned = co_await reading;
  counts.failed += static_cast<int>(copies.size() - scanned.size());
  const qint64 addedAt = unixSecondsNow();

  // Pictures first, then every record in the same event-loop turn: each track is still its own
  // transaction, but open lists hear of the whole batch at once.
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
    ++(r == ImportResult::Added ? counts.added : counts.updated);
  }
}

void ScanService::cancelScan() {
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
  held_ = false;
  fireFree();
}

QCoro::Task<QList<std::optional<QString>>> ScanService::storeAndImport(QStringList paths, QString source,
                                                                       bool move,
                                                                       std::function<bool()> stop) {
  while (!isFree()) {
    if (stop && stop()) co_return QList<std::optional<QString>>(paths.size());
    auto waiting = waitUntilFreeOrASecond();
    co_await waiting;
  }
  held_ = true;
  QList<std::optional<QString>> stored;
  bool diskFull = false;
  std::exception_ptr failure;
  for (const QString& path : paths) {
    if (diskFull || failure) {
      stored.append(std::nullopt);
      continue;
    }
    try {
      auto storing = storage_.add(path, move);
      stored.append((co_await storing).storedPath);
    } catch (const FileError& e) {
      qWarning().noquote() << "import: could not store " + path + ":" << e.what();
      stored.append(std::nullopt);
      diskFull = e.isDiskFull();
    } catch (...) {
      failure = std::current_exception();
      stored.append(std::nullopt);
    }
  }
  held_ = false;
  fireFree();
  if (failure) std::rethrow_exception(failure);

  QStringList copies;
  for (const auto& s : stored)
    if (s) copies.append(storage_.resolve(*s));
  if (!copies.isEmpty()) {
    auto scanning = scanPaths(copies, source);
    co_await scanning;
  }
  if (diskFull) notices_.showNotice(qlm::tr("You don't have enough storage"));
  co_return stored;
}

QCoro::Task<void> ScanService::importStrays() {
  const QSet<QString> waiting = storage_.waitingToBeDeleted();
  QStringList strays;
  for (const QString& file : storage_.storedSongs()) {
    const QString stored = QStringLiteral("/songs/") + QFileInfo(file).fileName();
    if (waiting.contains(stored) || track_queries::anyWithFilePath(db_.connection(), stored)) continue;
    strays.append(file);
  }
  if (strays.isEmpty()) co_return;
  qWarning().noquote() << "import:" << strays.size() << "song(s) in the store had no track";
  auto importing = storeAndImport(strays, QStringLiteral("recovered"));
  co_await importing;
}

}  // namespace qlm
