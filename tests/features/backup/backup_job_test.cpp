#include <QtTest>

#include <pthread.h>

#include "features/backup/backup_error.h"
#include "features/backup/backup_job.h"
#include "support/run_task.h"

namespace {

struct Failure {
  qlm::BackupError error;
  QString message;
};

template <class T>
Failure failureOf(qlm::BackupJob<T> job) {
  try {
    qlm::test::runTask(qlm::runWithProgress<T>(std::move(job), {}));
  } catch (const qlm::BackupException& error) {
    return {error.error(), error.message()};
  }
  return {qlm::BackupError::failed, "no failure"};
}

}  // namespace

class BackupJobTest : public QObject {
  Q_OBJECT
 private slots:
  void progressArrivesInOrderOnTheCallersThreadBeforeTheResult() {
    QThread* const caller = QThread::currentThread();
    QThread* worker = nullptr;
    QList<double> seen;
    bool onCaller = true;
    qlm::BackupJob<QString> job = [&worker](const qlm::ProgressFn& report) {
      worker = QThread::currentThread();
      for (int i = 1; i <= 100; ++i) report(i / 100.0);
      return QStringLiteral("done");
    };
    const QString result = qlm::test::runTask(qlm::runWithProgress<QString>(job, [&](double value) {
      onCaller = onCaller && QThread::currentThread() == caller;
      seen.append(value);
    }));
    QCOMPARE(result, "done");
    QVERIFY(worker != caller);
    QVERIFY(onCaller);
    QCOMPARE(seen.size(), 100);
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    QCOMPARE(seen.last(), 1.0);
  }

  void failuresKeepTheirKindOrBecomeFailed() {
    const Failure ours = failureOf<bool>([](const qlm::ProgressFn&) -> bool {
      throw qlm::BackupException(qlm::BackupError::noSpace, "disk full");
    });
    QCOMPARE(ours.error, qlm::BackupError::noSpace);
    QCOMPARE(ours.message, "disk full");

    const Failure other =
        failureOf<bool>([](const qlm::ProgressFn&) -> bool { throw std::runtime_error("template damaged"); });
    QCOMPARE(other.error, qlm::BackupError::failed);
    QCOMPARE(other.message, "template damaged");
  }

  // The result and the worker's end reach the caller in one pass of its loop, and the loop then
  // deletes what waits for deletion before anything else, as QTest's waits and nested loops do:
  // the job must still end for its caller.
  void aJobEndsForItsCallerWhateverTheLoopDeletesFirst() {
    bool ended = false;
    auto caller = [&ended]() -> qlm::Task<> {
      qlm::Task<int> running = qlm::runWithProgress<int>([](const qlm::ProgressFn&) { return 7; }, {});
      ended = co_await running == 7;
    };
    qlm::Task<> waiting = caller();
    QThread::msleep(200);  // the worker has sent its result and ended: both wait in the queue
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY_WITH_TIMEOUT(ended, 5000);
  }

  void aWorkerThatEndsWithoutAResultStoppedEarly() {
    const Failure gone = failureOf<bool>([](const qlm::ProgressFn&) -> bool { pthread_exit(nullptr); });
    QCOMPARE(gone.error, qlm::BackupError::failed);
    QCOMPARE(gone.message, "stopped early");
  }
};

QTEST_GUILESS_MAIN(BackupJobTest)
#include "backup_job_test.moc"
