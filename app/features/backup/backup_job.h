#pragma once
// Running one backup job (writing or unpacking an archive) on a new worker thread of its own,
// with its progress and its outcome brought back to the caller's thread as messages. The job
// shares nothing with the caller: it gets its inputs by value, and its result (a value that can
// be copied between threads) comes back as one message.
//
// Start and await on a thread with an event loop (the UI thread). Every progress number reaches
// `progress` on that thread, in the order sent. Failures arrive as BackupException: the job's own
// unchanged, any other error as failed with its text, and a worker that ends without a result as
// failed with "stopped early". A failure to start the worker is passed on unchanged.

#include <qcoro/qcorotask.h>
#include <QList>
#include <QPointer>
#include <QThread>
#include <any>
#include <functional>
#include <utility>

#include "core/utils/task.h"
#include "features/backup/backup_progress.h"

namespace qlm {

template <class T>
using BackupJob = std::function<T(const ProgressFn& progress)>;

/// The worker threads of one owner's jobs, so that the owner can stop them: each is asked to
/// stop (its job fails with failed, "stopped", at its next chunk and removes what it half wrote)
/// and then joined. The destructor does both and blocks, so no job outlives its owner.
///
/// UI thread.
class BackupWorkers {
 public:
  BackupWorkers() = default;
  BackupWorkers(const BackupWorkers&) = delete;
  BackupWorkers& operator=(const BackupWorkers&) = delete;
  ~BackupWorkers();

  void add(QThread* worker);
  /// Asks every running job to stop; completes once all their threads have ended.
  Task<void> stop();

 private:
  QList<QPointer<QThread>> running();
  QList<QPointer<QThread>> threads_;
};

namespace detail {
Task<std::any> runErasedJob(BackupJob<std::any> job, ProgressFn progress, BackupWorkers* workers);
}

/// `workers`, may be null, takes the job's thread.
template <class T>
Task<T> runWithProgress(BackupJob<T> job, ProgressFn progress, BackupWorkers* workers = nullptr) {
  BackupJob<std::any> erased = [job = std::move(job)](const ProgressFn& report) {
    return std::any(job(report));
  };
  Task<std::any> running = detail::runErasedJob(std::move(erased), std::move(progress), workers);
  std::any result = co_await running;
  co_return std::any_cast<T>(std::move(result));
}

}  // namespace qlm
