#include "features/backup/backup_job.h"
#include "core/utils/task.h"

#include "core/utils/log_categories.h"
#include "core/utils/signal_wait.h"

#include <cxxabi.h>
#include <qcoro/qcorotimer.h>

#include <QLoggingCategory>
#include <QObject>
#include <QScopeGuard>
#include <QThread>
#include <QThreadPool>
#include <optional>
#include <stdexcept>

#include "features/backup/backup_error.h"

namespace qlm::detail {

namespace {

// The caller's end of a job. It lives on the caller's thread until its outcome has reached the
// caller; the worker posts nothing after its outcome, and only the first outcome counts.
class JobPort : public QObject {
  Q_OBJECT
 public:
  struct Failure {
    BackupError error;
    QString message;
    BackupReason reason = BackupReason::none;
  };

  explicit JobPort(ProgressFn progress) : progress_(std::move(progress)) {}

  /// Called on the worker thread: queues `message` for the port's thread.
  template <class F>
  void post(F message) {
    QMetaObject::invokeMethod(this, std::move(message), Qt::QueuedConnection);
  }

  void receiveProgress(double value) {
    if (complete_ || !progress_) return;
    try {
      progress_(value);
    } catch (const std::exception& error) {  // nothing may escape into the event loop
      qCWarning(lcBackup).noquote() << "backup: progress report failed:" << error.what();
    }
  }
  void receiveDone(std::any value) { complete(std::move(value), std::nullopt); }
  void receiveFailure(int errorIndex, QString message, int reasonIndex = 0) {
    complete({}, Failure{backupErrorAt(errorIndex), std::move(message), backupReasonAt(reasonIndex)});
  }
  void receiveExit() { complete({}, Failure{BackupError::failed, QStringLiteral("stopped early")}); }

  std::any takeResult() {
    if (failure_) throw BackupException(failure_->error, failure_->message, failure_->reason);
    return std::move(result_);
  }

 signals:
  void completed();

 private:
  void complete(std::any value, std::optional<Failure> failure) {
    if (complete_) return;
    complete_ = true;
    result_ = std::move(value);
    failure_ = std::move(failure);
    emit completed();
  }

  ProgressFn progress_;
  bool complete_ = false;
  std::any result_;
  std::optional<Failure> failure_;
};

// A thread's forced unwind carries no exception object: the handler that lets it pass binds a
// reference to nothing, which the runtime allows and the null-reference check would report.
__attribute__((no_sanitize("null"))) void runJob(const BackupJob<std::any>& job, JobPort* port) {
  const ProgressFn report = [port](double value) {
    port->post([port, value] { port->receiveProgress(value); });
  };
  try {
    std::any result = job(report);
    port->post([port, result = std::move(result)]() mutable { port->receiveDone(std::move(result)); });
  } catch (const BackupException& error) {
    port->post([port, index = int(error.error()), message = error.message(), reason = int(error.reason())] {
      port->receiveFailure(index, message, reason);
    });
  } catch (abi::__forced_unwind&) {
    throw;  // the thread is being cancelled or exits: it ends without a message
  } catch (const std::exception& error) {
    port->post([port, message = QString::fromStdString(error.what())] {
      port->receiveFailure(int(BackupError::failed), message);
    });
  } catch (...) {
    port->post([port] { port->receiveFailure(int(BackupError::failed), QStringLiteral("unknown failure")); });
  }
}

// A thread that has said it finished is still winding down (its thread-local data, its stack),
// and deleting it waits for that: the wait happens on a worker, and the thread object is deleted
// on its own thread once there is nothing left to wait for.
void deleteOnceEnded(QThread* worker) {
  QThreadPool::globalInstance()->start([worker] {
    worker->wait();
    worker->deleteLater();
  });
}

}  // namespace

Task<std::any> runErasedJob(BackupJob<std::any> job, ProgressFn progress, BackupWorkers* workers) {
  auto* port = new JobPort(std::move(progress));
  QThread* worker = QThread::create([job = std::move(job), port] { runJob(job, port); });
  // Queued behind every message the worker sent.
  QObject::connect(worker, &QThread::finished, port, [port] { port->receiveExit(); });
  QObject::connect(worker, &QThread::finished, worker, [worker] { deleteOnceEnded(worker); });
  worker->start();
  if (!worker->isRunning() && !worker->isFinished()) {
    delete worker;
    delete port;
    throw std::runtime_error("could not start a backup worker thread");
  }
  if (workers) workers->add(worker);
  co_await nextEmission(port, &JobPort::completed);
  // The port goes only once its outcome has resumed this coroutine; nothing is sent to it after
  // its outcome.
  const auto release = qScopeGuard([port] { port->deleteLater(); });
  co_return port->takeResult();
}

}  // namespace qlm::detail

namespace qlm {

BackupWorkers::~BackupWorkers() {
  const QList<QPointer<QThread>> threads = running();
  for (const QPointer<QThread>& thread : threads) thread->requestInterruption();
  for (const QPointer<QThread>& thread : threads)
    if (thread) thread->wait();
}

QList<QPointer<QThread>> BackupWorkers::running() {
  threads_.removeIf([](const QPointer<QThread>& thread) { return thread.isNull() || thread->isFinished(); });
  return threads_;
}

void BackupWorkers::add(QThread* worker) {
  running();  // forgets the ended ones
  threads_.append(QPointer<QThread>(worker));
}

Task<void> BackupWorkers::stop() {
  const QList<QPointer<QThread>> threads = running();
  for (const QPointer<QThread>& thread : threads) thread->requestInterruption();
  // A thread ends between chunks; its end is looked for rather than awaited as a signal, which
  // could come before anyone listens.
  for (const QPointer<QThread>& thread : threads)
    while (thread && !thread->isFinished()) co_await QCoro::sleepFor(std::chrono::milliseconds(10));
}

}  // namespace qlm

#include "backup_job.moc"
