// A worker's result reaches a UI-thread object that still lives, never one destroyed while the
// worker finished (QFuture::then with a context crashed the next turn of the event loop in that
// case), and the program hands results back only this way.

#include <QCoreApplication>
#include <QDirIterator>
#include <QRegularExpression>
#include <QThreadPool>
#include <QtConcurrent>
#include <QtTest>
#include <memory>
#include <random>
#include <stdexcept>

#include "core/utils/when_finished.h"

using namespace qlm;

namespace {

int busyWork(int rounds) {
  volatile int sum = 0;
  for (int i = 0; i < rounds; ++i) sum = sum + i;
  return sum;
}

}  // namespace

class WhenFinishedTest : public QObject {
  Q_OBJECT
 private slots:
  void theResultReachesTheContextOnItsThread() {
    QObject context;
    QThread* ranOn = nullptr;
    int value = 0;
    whenFinished(&context, QtConcurrent::run([] { return 42; }), [&](QFuture<int> done) {
      ranOn = QThread::currentThread();
      value = takeResultOf(done);
    });
    QTRY_COMPARE(value, 42);
    QCOMPARE(ranOn, context.thread());
  }

  // What the worker threw comes as it was thrown, not wrapped in Qt's QUnhandledException.
  void theWorkersFailureReachesTheCallAsItWasThrown() {
    QObject context;
    QString valueFailure;
    QString voidFailure;
    whenFinished(&context, QtConcurrent::run([]() -> int { throw std::runtime_error("the disk went away"); }),
                 [&](QFuture<int> done) {
                   try {
                     takeResultOf(done);
                   } catch (const std::runtime_error& e) {
                     valueFailure = e.what();
                   }
                 });
    whenFinished(&context, QtConcurrent::run([] { throw std::runtime_error("locked"); }),
                 [&](QFuture<void> done) {
                   try {
                     takeResultOf(done);
                   } catch (const std::runtime_error& e) {
                     voidFailure = e.what();
                   }
                 });
    QTRY_COMPARE(valueFailure, QString("the disk went away"));
    QTRY_COMPARE(voidFailure, QString("locked"));
  }

  // Contexts destroyed at every moment of their worker's end: none is called after it went, and
  // nothing is sent to a freed object (which crashed the event loop within a few hundred rounds).
  void aContextDestroyedWhileItsWorkerEndsIsNeverCalled() {
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    std::mt19937 random(7);
    int callsAfterTheContextWent = 0;
    int callsWhileItLived = 0;
    for (int round = 0; round < 5000; ++round) {
      auto context = std::make_unique<QObject>();
      const bool keep = round % 100 == 0;
      QFuture<int> working = QtConcurrent::run(&pool, busyWork, 2000);
      whenFinished(context.get(), working,
                   [&, keep](QFuture<int>) { ++(keep ? callsWhileItLived : callsAfterTheContextWent); });
      busyWork(int(random() % 4000));
      if (keep) {
        working.waitForFinished();
        QTRY_COMPARE(callsWhileItLived, round / 100 + 1);
      }
      context.reset();
      QCoreApplication::processEvents();
    }
    pool.waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(callsAfterTheContextWent, 0);
    QCOMPARE(callsWhileItLived, 50);
  }

  void theProgramHandsWorkerResultsBackOnlyThroughTheHelper() {
    QDirIterator sources(QStringLiteral(QLM_TEST_SOURCE_DIR "/app"), {"*.cpp", "*.h"}, QDir::Files,
                         QDirIterator::Subdirectories);
    const QRegularExpression continuationWithContext(QStringLiteral(R"(\.then\(\s*[^\s\[\)])"));
    QStringList offenders;
    while (sources.hasNext()) {
      QFile file(sources.next());
      QVERIFY(file.open(QIODevice::ReadOnly));
      if (continuationWithContext.match(QString::fromUtf8(file.readAll())).hasMatch())
        offenders << file.fileName();
    }
    QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join('\n')));
  }
};

QTEST_GUILESS_MAIN(WhenFinishedTest)
#include "when_finished_test.moc"
