/*
 * Drives each cloud file through a coroutine of its own. enqueue records the item in state_ and
 * its key in waiting_; pump moves keys into jobs_ as slots free up and starts run, which waits for
 * the clean-up, calls attempt up to three times and leaves the path in finishedPaths_ for
 * importFinished. Changes to state_ go through setState, as a whole new value. After a wait in run
 * or importFinished, lifetime_ decides whether the controller may still be touched.
 */
#include "features/import/cloud/cloud_downloads.h"

#include <QDir>
#include <QThreadPool>

#include "core/storage/app_storage.h"
#include "core/ui/background_task.h"
#include "core/utils/clock.h"
#include "core/utils/guarded.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"
#include "core/utils/worker_task.h"
#include "features/import/cloud/cloud_accounts.h"
#include "features/import/cloud/cloud_download_file.h"
#include "features/import/cloud/cloud_errors.h"

namespace qlm {

namespace {

// An exception_ptr shows its type only when rethrown. It must not be null; run calls this only
// after a failure was caught.
bool isCancelled(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const DownloadCancelled&) {
    return true;
  } catch (...) {
    return false;
  }
}

/// Failures that another attempt cannot mend: the account is gone, or the link is one we refuse.
bool isLasting(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const CloudSignedOut&) {
    return true;
  } catch (const CloudUrlRefused&) {
    return true;
  } catch (...) {
    return false;
  }
}

QString textOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown failure");
  }
}

// Downloads wait for this whether it succeeds or not: a part it could not remove stays.
Task<> cleanLeftovers(QStringList folders, OneShot<Done> cleaned) {
  Task<> cleaning =
      runOnWorker(*QThreadPool::globalInstance(), [folders] { removeLeftoverDownloads(folders); });
  std::exception_ptr failure;
  try {
    co_await cleaning;
  } catch (...) {
    failure = std::current_exception();
  }
  // Completed before the failure is rethrown; otherwise a failed clean-up would leave every
  // download waiting.
  cleaned.complete({});
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

void removeLeftoverDownloads(const QStringList& folders) {
  for (const QString& folder : folders) {
    QDir dir(folder);
    if (!dir.exists()) continue;
    // The names start with a dot, so on Unix they are listed only with QDir::Hidden. The list is
    // complete before the first removal.
    for (const QString& name :
         dir.entryList({QStringLiteral(".incoming_*.part")}, QDir::Files | QDir::Hidden)) {
      if (!dir.remove(name)) break;  // this folder is left as it is; the next one is still cleaned
    }
  }
}

CloudDownloadController::CloudDownloadController(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  QStringList folders;
  for (CloudDriveId drive : allCloudDrives()) folders.append(incomingFolder(drive));
  // The coroutine gets its own folder list and no pointer to the controller, so it can finish
  // after the controller is gone.
  runInBackground(cleanLeftovers(std::move(folders), leftoversCleaned_), lcCloud,
                  QStringLiteral("clean up unfinished cloud downloads"));
}

CloudDownloadController::~CloudDownloadController() {
  lifetime_.end();  // resumed downloads see this and touch nothing of ours
  importTimer_.reset();
  // A copy, so the loop stays valid if completing a signal leads to a change of jobs_.
  const QMap<QString, CancelSignal> running = jobs_;
  for (CancelSignal cancel : running) cancel.complete({});
}

QString CloudDownloadController::incomingFolder(CloudDriveId drive) const {
  return services_.storage.incoming(QStringLiteral("cloud/") + cloudIncomingFolderName(drive));
}

void CloudDownloadController::setState(CloudDownloads next) {
  // An equal state emits nothing. Otherwise state_ is replaced before the signal, so slots that
  // read state() see the new value.
  if (next == state_) return;
  state_ = std::move(next);
  emit stateChanged();
}

void CloudDownloadController::update(
    const QString& key, const std::function<CloudDownloadItem(const CloudDownloadItem&)>& change) {
  const CloudDownloadItem* item = state_.find(key);
  if (!item) return;  // removed meanwhile (cancelled)
  // The change is made on a copy: `item` points into state_, which must stay untouched until
  // `change` has read it.
  CloudDownloads next = state_;
  next.put(key, change(*item));
  setState(std::move(next));
}

void CloudDownloadController::enqueue(CloudDriveId drive, const QList<CloudEntry>& entries) {
  CloudDownloads next = state_;
  for (const CloudEntry& entry : entries) {
    if (entry.isFolder) continue;
    const QString key = cloudDownloadKey(drive, entry);
    // Looked up in `next`, not state_, so a file listed twice in one call is queued once.
    const CloudDownloadItem* item = next.find(key);
    if (item && item->phase != CloudDownloadPhase::failed) continue;
    next.put(key, CloudDownloadItem{drive, entry, CloudDownloadPhase::queued, std::nullopt});
    waiting_.append(key);
  }
  // Must come before pump, which drops waiting keys that state_ does not hold.
  setState(std::move(next));
  pump();
}

void CloudDownloadController::cancel(const QStringList& keys) {
  CloudDownloads next = state_;
  for (const QString& key : keys) {
    const CloudDownloadItem* item = next.find(key);
    if (!item || item->phase == CloudDownloadPhase::finished || item->phase == CloudDownloadPhase::failed)
      continue;
    waiting_.removeOne(key);
    next.remove(key);
    // The entry stays in jobs_; run removes it when it ends and then calls pump to fill the slot.
    if (jobs_.contains(key)) jobs_.value(key).complete({});
  }
  setState(std::move(next));
}

void CloudDownloadController::cancelDrive(CloudDriveId drive) {
  // The keys are gathered in any phase; cancel itself passes over finished and failed ones.
  QStringList keys;
  for (const QString& key : state_.keys()) {
    if (state_.find(key)->drive == drive) keys.append(key);
  }
  cancel(keys);
}

void CloudDownloadController::pump() {
  // With five files queued and nothing running, three start here and two wait until a run ends and
  // calls pump again.
  while (jobs_.size() < maxRunning && !waiting_.isEmpty()) {
    const QString key = waiting_.takeFirst();
    if (!state_.find(key)) continue;  // cancelled while it waited
    CancelSignal cancel;
    // Registered before run starts, so the removal at the end of run finds it even if run never
    // suspends.
    jobs_.insert(key, cancel);
    runInBackground(run(key, cancel), lcCloud, QStringLiteral("cloud work"));
  }
}

// `item` and `key` are references, read only while the job is filled in, before the first
// co_await; what lives longer holds copies.
Task<QString> CloudDownloadController::attempt(const CloudDownloadItem& item, const QString& key,
                                               CancelSignal cancel) {
  CloudFileDownload job;
  job.drive = services_.accounts.driveOf(item.drive);
  job.api = services_.accounts.api(item.drive);
  job.plain = &services_.http;
  job.entry = item.entry;
  job.folder = incomingFolder(item.drive);
  job.cancel = cancel;
  // Progress may arrive after the controller is gone, so `alive` is asked before `this` is used.
  job.onProgress = [this, alive = lifetime_.watch(), key](double progress) {
    if (!alive.ended())
      update(key, [progress](const CloudDownloadItem& i) { return i.copyWith(std::nullopt, progress); });
  };
  job.nowMs = [&clock = services_.clock] { return clock.nowMs(); };
  Task<QString> downloading = downloadCloudFile(std::move(job));  // named: see importFinished
  co_return co_await downloading;
}

Task<> CloudDownloadController::run(QString key, CancelSignal cancel) {
  // pump has checked that the key is present. A copy, because state_ is replaced while this
  // coroutine waits.
  const CloudDownloadItem item = *state_.find(key);
  const OneShot<Done> cleaned = leftoversCleaned_;
  co_await guarded(lifetime_, cleaned);
  for (int tries = 0; !cancel.isDone(); ++tries) {  // cancelled while it waited: no attempt
    update(key, [](const CloudDownloadItem& i) { return i.copyWith(CloudDownloadPhase::downloading); });
    std::exception_ptr failure;
    QString path;
    try {
      Task<QString> attempting = attempt(item, key, cancel);
      path = co_await guarded(lifetime_, std::move(attempting));
    } catch (const OwnerGone&) {
      // The controller is gone, so the clean-up of jobs_ and the call to pump below must not run.
      throw;
    } catch (...) {
      // Kept for later because C++ forbids co_await inside a handler, and the retry has to wait.
      failure = std::current_exception();
    }
    if (!failure) {
      finishedPaths_.append({key, path});
      update(key, [](const CloudDownloadItem& i) { return i.copyWith(CloudDownloadPhase::finished); });
      // Replacing the timer starts the delay again: files finishing at 0, 1000 and 2000 ms are
      // imported together at 3500 ms.
      importTimer_ = services_.clock.startTimer(importDelayMs, [this] {
        runInBackground(importFinished(), lcCloud, QStringLiteral("cloud work"));
      });
      break;
    }
    // A cancelled download may also fail with some other error; its item is already removed, so it
    // is neither logged nor retried.
    if (isCancelled(failure) || cancel.isDone()) break;
    qCWarning(lcCloud).noquote().nospace() << "cloud: download of " << item.entry.name << " failed (attempt "
                                           << tries + 1 << "): " << textOf(failure);
    // Failures at tries 0 and 1 wait 2000 and 4000 ms; the one at tries 2 stops here, so
    // retryDelaysMs is never read past its end.
    if (isLasting(failure) || tries == 2) {
      update(key, [](const CloudDownloadItem& i) { return i.copyWith(CloudDownloadPhase::failed); });
      break;
    }
    // Wait before the next attempt, unless the file is cancelled meanwhile. The row keeps its
    // phase and last progress while it waits.
    OneShot<bool> waited;
    // Held in a local so that the timer lives through the wait below.
    std::unique_ptr<ClockTimer> retry =
        services_.clock.startTimer(retryDelaysMs[tries], [waited]() mutable { waited.complete(true); });
    cancel.onDone([waited]() mutable { waited.complete(false); });
    const bool timeUp = co_await guarded(lifetime_, waited);
    if (!timeUp) break;
  }
  // Every break above leads here, which frees the slot for the next waiting file.
  jobs_.remove(key);
  pump();
}

Task<> CloudDownloadController::importFinished() {
  importTimer_.reset();
  if (finishedPaths_.isEmpty()) co_return;
  // Taken and cleared before the import is awaited, so files that finish meanwhile go into the
  // next batch.
  const QList<QPair<QString, QString>> batch = finishedPaths_;
  finishedPaths_.clear();
  QStringList paths;
  for (const auto& finished : batch) paths.append(finished.second);
  // The job is named before it is awaited: GCC 12 destroys a co_await expression's temporaries
  // twice, and this one holds a watch of our lifetime.
  std::function<bool()> abandoned = [alive = lifetime_.watch()] { return alive.ended(); };
  Task<> importing = services_.storeAndImport(paths, std::move(abandoned));
  try {
    co_await guarded(lifetime_, std::move(importing));
  } catch (const std::exception& e) {
    qCWarning(lcCloud).noquote() << "cloud: import failed:" << e.what();
  }
  // Read after the wait, to keep changes made during the import. A failed import gets here too, so
  // its finished rows are removed as well.
  CloudDownloads next = state_;
  for (const auto& finished : batch) {
    const CloudDownloadItem* item = next.find(finished.first);
    if (item && item->phase == CloudDownloadPhase::finished) next.remove(finished.first);
  }
  setState(std::move(next));
}

}  // namespace qlm
