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
#include <any>
#include <functional>
#include <utility>

#include "core/utils/task.h"
#include "features/backup/backup_progress.h"

namespace qlm {

template <class T>
using BackupJob = std::function<T(const ProgressFn& progress)>;

namespace detail {
Task<std::any> runErasedJob(BackupJob<std::any> job, ProgressFn progress);
}

template <class T>
Task<T> runWithProgress(BackupJob<T> job, ProgressFn progress) {
  BackupJob<std::any> erased = [job = std::move(job)](const ProgressFn& report) {
    return std::any(job(report));
  };
  std::any result = co_await detail::runErasedJob(std::move(erased), std::move(progress));
  co_return std::any_cast<T>(std::move(result));
}

}  // namespace qlm
