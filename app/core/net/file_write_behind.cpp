/*
 * Writes an upload to a new file through worker jobs that share one Sink, while the caller holds
 * only the task of the latest write. Each step awaits that task before starting its own job, which
 * keeps the jobs in order and brings a write's failure to the following call. A file that reaches
 * neither finish nor discard is removed by the destructor.
 */
#include "core/net/file_write_behind.h"

#include "core/net/net_io_pool.h"
#include "core/ui/background_task.h"
#include "core/utils/log_categories.h"
#include "core/utils/posix_io.h"
#include "core/utils/task.h"
#include "core/utils/worker_task.h"

namespace qlm {

// Touched by one worker job at a time: each write starts after the previous one was awaited.
struct FileWriteBehind::Sink {
  QString path;
  PosixFd fd;
};

Task<std::unique_ptr<FileWriteBehind>> FileWriteBehind::create(QString path) {
  auto sink = std::make_shared<Sink>();
  sink->path = path;
  Task<void> creating = runOnWorker(netIoPool(), [sink] { sink->fd = posix::createExclusive(sink->path); });
  co_await std::move(creating);
  // Built only after the exclusive creation succeeded: had it thrown, no destructor would run that
  // could delete somebody else's file at this path.
  co_return std::unique_ptr<FileWriteBehind>(new FileWriteBehind(path, sink));
}

FileWriteBehind::FileWriteBehind(QString path, std::shared_ptr<Sink> sink)
    : path_(std::move(path)), sink_(std::move(sink)) {}

FileWriteBehind::~FileWriteBehind() {
  if (finished_) return;
  // Dropped unfinished (the request failed): the file goes once a write in flight has ended, on
  // the worker pool behind it.
  auto sink = sink_;
  std::optional<Task<void>> pending = std::move(inFlight_);
  // Captures nothing: the coroutine outlives this lambda object, so what it needs travels as
  // parameters, which are kept in its frame.
  auto removing = [](std::shared_ptr<Sink> sink, std::optional<Task<void>> pending) -> Task<void> {
    if (pending) {
      try {
        co_await std::move(*pending);
      } catch (...) {
      }
    }
    Task<void> removing = removeOnWorker(std::move(sink));
    co_await removing;
  };
  runInBackground(removing(std::move(sink), std::move(pending)), lcNet, QStringLiteral("http work"));
}

Task<void> FileWriteBehind::write(QByteArray piece) {
  if (inFlight_) {
    Task<void> previous = std::move(*inFlight_);
    // Emptied before the wait, so if the previous write throws, a later discard or the destructor
    // does not await the same task again.
    inFlight_.reset();
    co_await std::move(previous);
  }
  // Counts bytes handed over, not yet written; a piece refused because the previous write failed
  // is not counted.
  written_ += piece.size();
  inFlight_.emplace(runOnWorker(netIoPool(), [sink = sink_, piece = std::move(piece)] {
    posix::writeAll(sink->fd, piece.constData(), piece.size(), sink->path);
  }));
}

Task<void> FileWriteBehind::finish() {
  if (inFlight_) {
    Task<void> previous = std::move(*inFlight_);
    inFlight_.reset();
    co_await std::move(previous);
  }
  Task<void> closing =
      runOnWorker(netIoPool(), [sink = sink_] { posix::syncAndClose(sink->fd, sink->path); });
  co_await std::move(closing);
  // Reached only when the close succeeded; after a throw the destructor still deletes the file.
  finished_ = true;
}

Task<void> FileWriteBehind::discard() {
  if (inFlight_) {
    Task<void> previous = std::move(*inFlight_);
    inFlight_.reset();
    try {
      co_await std::move(previous);
    } catch (...) {
      // The file goes anyway.
    }
  }
  Task<void> removing = removeOnWorker(sink_);
  co_await removing;
  finished_ = true;
}

// Static, as the destructor's background task runs it when the object may be gone; the shared sink
// is all it needs.
Task<void> FileWriteBehind::removeOnWorker(std::shared_ptr<Sink> sink) {
  Task<void> removing = runOnWorker(netIoPool(), [sink] {
    sink->fd.close();
    posix::removeQuietly(sink->path);
  });
  co_await removing;
}

}  // namespace qlm
