// The queue that shares each turn of the event loop between the server connections that are
// ready: it resumes them in the order they became ready, yields to the rest of the loop once its
// few milliseconds are spent, and lets a coroutine whose owner is gone go no further than its wait.

#include <QElapsedTimer>
#include <QtTest>

#include "core/net/resume_queue.h"
#include "core/ui/background_task.h"
#include "core/utils/task.h"

using namespace qlm;

namespace {

// Notes when the coroutine frame that holds it is released.
struct FrameWatch {
  bool* released;
  ~FrameWatch() {
    if (released) *released = true;
  }
};

// Waits for its turn, then works for `busyMs` and notes that it ran.
Task<void> step(QObject* owner, QList<int>& ran, int number, int busyMs, bool* released = nullptr) {
  const FrameWatch watch{released};
  co_await ResumeQueue::instance().turn(owner);
  QElapsedTimer busy;
  busy.start();
  while (busy.elapsed() < busyMs) {
  }
  ran << number;
}

}  // namespace

class ResumeQueueTest : public QObject {
  Q_OBJECT
 private slots:
  void resumesInOrderAFewMillisecondsPerTurn() {
    QObject owner;
    QList<int> ran;
    constexpr int kSteps = 20;
    for (int i = 0; i < kSteps; ++i) runInBackground(step(&owner, ran, i, 1), lcNet, QStringLiteral("step"));
    QVERIFY(ran.isEmpty());  // nothing runs inside the call that made it ready
    QCoreApplication::processEvents();
    QVERIFY2(!ran.isEmpty() && ran.size() < kSteps, qPrintable(QString::number(ran.size())));
    QTRY_COMPARE(ran.size(), kSteps);
    for (int i = 0; i < kSteps; ++i) QCOMPARE(ran[i], i);
    QCOMPARE(ResumeQueue::instance().waiting(), 0);
  }

  void aCoroutineWhoseOwnerWentGoesNoFurtherAndIsReleased() {
    auto gone = std::make_unique<QObject>();
    QObject kept;
    QList<int> ran;
    bool goneReleased = false, keptReleased = false;
    runInBackground(step(gone.get(), ran, 1, 0, &goneReleased), lcNet, QStringLiteral("step"));
    runInBackground(step(&kept, ran, 2, 0, &keptReleased), lcNet, QStringLiteral("step"));
    gone.reset();
    QTRY_COMPARE(ran, QList<int>{2});
    QCoreApplication::processEvents();
    QCOMPARE(ran, QList<int>{2});
    // A frame left waiting forever would hold all it refers to until the process ends.
    QVERIFY(keptReleased);
    QVERIFY(goneReleased);
  }
};

QTEST_GUILESS_MAIN(ResumeQueueTest)
#include "resume_queue_test.moc"
