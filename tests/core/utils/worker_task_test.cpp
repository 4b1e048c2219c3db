// A worker's value comes back to its awaiting caller as the only copy (nothing of it stays behind
// in the task or a future, so the caller may let a whole library's list go where it likes), a
// value that can only be moved comes back too, and the worker's failure reaches the caller.

#include <QThreadPool>
#include <QtTest>
#include <memory>
#include <stdexcept>

#include "core/utils/worker_task.h"
#include "support/run_task.h"

using namespace qlm;
using qlm::test::runTask;

class WorkerTaskTest : public QObject {
  Q_OBJECT
 private slots:
  void theValueReachesTheCallerAsTheOnlyCopy() {
    QThreadPool pool;
    QList<int> value;
    bool onlyCopy = false;
    auto awaiting = [&]() -> Task<void> {
      Task<QList<int>> working = runOnWorker(pool, [] { return QList<int>{1, 2, 3}; });
      value = co_await working;
      // The task is still held here, as a caller's frame holds its tasks until it ends.
      onlyCopy = value.isDetached();
    };
    runTask(awaiting());
    QVERIFY(onlyCopy);
    QCOMPARE(value, (QList<int>{1, 2, 3}));
  }

  void aValueThatCanOnlyBeMovedComesBack() {
    QThreadPool pool;
    const std::unique_ptr<int> value = runTask(runOnWorker(pool, [] { return std::make_unique<int>(7); }));
    QCOMPARE(*value, 7);
  }

  void theWorkersFailureReachesTheCaller() {
    QThreadPool pool;
    QVERIFY_THROWS_EXCEPTION(
        std::runtime_error,
        runTask(runOnWorker(pool, []() -> int { throw std::runtime_error("the disk went away"); })));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             runTask(runOnWorker(pool, [] { throw std::runtime_error("gone"); })));
  }
};

QTEST_GUILESS_MAIN(WorkerTaskTest)
#include "worker_task_test.moc"
