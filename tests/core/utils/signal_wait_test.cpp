// Waiting for a signal with nextEmission: the coroutine resumes once, with the first outcome, on a
// later turn, whatever else arrives. Under AddressSanitizer a wait that is touched after it ended
// is a use after free in these tests (the player's open met that with a file that started and
// then failed, and with a time-out due in the turn of the emission).

#include <QCoreApplication>
#include <QDirIterator>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>
#include <optional>

#include "core/utils/signal_wait.h"

using namespace std::chrono_literals;
using qlm::nextEmission;

namespace {

class Emitter : public QObject {
  Q_OBJECT
 public:
  int touchedAfterEmitting = 0;
  /// Emits and then reads its own members, as an engine draining its events does.
  void emitAndCarryOn(int v) {
    emit value(v);
    ++touchedAfterEmitting;
  }

 signals:
  void value(int v);
  void pair(int a, const QString& b);
  void nothing();
};

struct Outcome {
  int resumed = 0;
  std::optional<int> value;
};

qlm::Task<> waitInto(Emitter* emitter, std::chrono::milliseconds timeout, Outcome& outcome) {
  outcome.value = co_await nextEmission(emitter, &Emitter::value, timeout);
  ++outcome.resumed;
}

// Runs every event posted before this call, and those they post in turn up to `rounds` deep.
void runPostedEvents(int rounds = 3) {
  for (int i = 0; i < rounds; ++i) {
    bool reached = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&reached] { reached = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(reached);
  }
}

// Blocks the thread until both timers are due, so that the event loop fires them in one pass, in
// the order they fell due, before it delivers anything they posted.
void letBothFallDue() { QThread::msleep(40); }

}  // namespace

class SignalWaitTest : public QObject {
  Q_OBJECT
 private slots:
  void twoEmissionsInOneTurnResumeOnceWithTheFirst() {
    Emitter emitter;
    Outcome outcome;
    auto waiting = waitInto(&emitter, 5000ms, outcome);
    emit emitter.value(1);
    emit emitter.value(2);
    QCOMPARE(outcome.resumed, 0);  // never inside the emission
    QTRY_COMPARE(outcome.resumed, 1);
    QCOMPARE(outcome.value, std::optional<int>(1));
    runPostedEvents();
    QCOMPARE(outcome.resumed, 1);

    // A wait armed after them sees only what comes after it.
    Outcome next;
    auto waitingAgain = waitInto(&emitter, 5000ms, next);
    runPostedEvents();
    QCOMPARE(next.resumed, 0);
    emit emitter.value(3);
    QTRY_COMPARE(next.resumed, 1);
    QCOMPARE(next.value, std::optional<int>(3));
  }

  void aTimeOutAndAnEmissionDueInOneTurn_data() {
    QTest::addColumn<int>("emitAfterMs");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<std::optional<int>>("expected");
    QTest::newRow("the emission first") << 1 << 10 << std::optional<int>(7);
    QTest::newRow("the time-out first") << 10 << 1 << std::optional<int>();
  }

  void aTimeOutAndAnEmissionDueInOneTurn() {
    QFETCH(int, emitAfterMs);
    QFETCH(int, timeoutMs);
    QFETCH(std::optional<int>, expected);
    Emitter emitter;
    Outcome outcome;
    QTimer::singleShot(std::chrono::milliseconds(emitAfterMs), Qt::PreciseTimer, &emitter,
                       [&emitter] { emitter.emitAndCarryOn(7); });
    auto waiting = waitInto(&emitter, std::chrono::milliseconds(timeoutMs), outcome);
    letBothFallDue();
    QTRY_COMPARE(outcome.resumed, 1);
    QCOMPARE(outcome.value, expected);
    runPostedEvents();
    QCOMPARE(outcome.resumed, 1);
    QCOMPARE(emitter.touchedAfterEmitting, 1);
  }

  void anEmissionQueuedFromAnotherThreadAfterTheTimeOut() {
    auto* emitter = new Emitter;
    QThread thread;
    emitter->moveToThread(&thread);
    connect(&thread, &QThread::finished, emitter, &QObject::deleteLater);
    thread.start();
    Outcome outcome;
    auto waiting = waitInto(emitter, 1ms, outcome);
    QThread::msleep(20);  // the time-out falls due before the emission arrives
    QMetaObject::invokeMethod(
        emitter, [emitter] { emitter->emitAndCarryOn(9); }, Qt::BlockingQueuedConnection);
    QTRY_COMPARE(outcome.resumed, 1);
    runPostedEvents();
    QCOMPARE(outcome.resumed, 1);
    thread.quit();
    QVERIFY(thread.wait(5000));
  }

  // The resumed coroutine may destroy the sender: it resumes after the emission has returned.
  void theResumedWaiterMayDestroyTheSender() {
    auto* emitter = new Emitter;
    QPointer<Emitter> alive(emitter);
    bool resumed = false;
    auto waiter = [](Emitter* e, bool& done) -> qlm::Task<> {
      co_await nextEmission(e, &Emitter::value, 5000ms);
      delete e;
      done = true;
    };
    auto waiting = waiter(emitter, resumed);
    emitter->emitAndCarryOn(4);
    emitter->emitAndCarryOn(5);
    QTRY_VERIFY(resumed);
    QVERIFY(alive.isNull());
  }

  void aSenderDestroyedWhileWaitedForEndsTheWait() {
    auto* emitter = new Emitter;
    Outcome outcome;
    auto waiting = waitInto(emitter, qlm::kNoTimeout, outcome);
    delete emitter;
    QTRY_COMPARE(outcome.resumed, 1);
    QCOMPARE(outcome.value, std::nullopt);
  }

  void signalsOfNoneOrSeveralArgumentsGiveATuple() {
    Emitter emitter;
    std::optional<std::tuple<int, QString>> pair;
    std::optional<std::tuple<>> nothing;
    bool done = false;
    auto waiter = [&]() -> qlm::Task<> {
      pair = co_await nextEmission(&emitter, &Emitter::pair);
      nothing = co_await nextEmission(&emitter, &Emitter::nothing, 5000ms);
      done = true;
    };
    auto waiting = waiter();
    emit emitter.pair(2, "two");
    QTRY_VERIFY(pair.has_value());
    emit emitter.nothing();
    QTRY_VERIFY(done);
    QCOMPARE(std::get<1>(*pair), QString("two"));
    QVERIFY(nothing.has_value());
  }

  // The waits of the program itself (dialogs, sheets, workers, the quit, the engines) all go
  // through the one safe helper: none awaits QCoro's signal awaiter, directly or through one of
  // its socket waits with a time-out.
  void theProgramWaitsForSignalsOnlyThroughTheHelper() {
    QDirIterator sources(QStringLiteral(QLM_TEST_SOURCE_DIR "/app"), {"*.cpp", "*.h"}, QDir::Files,
                         QDirIterator::Subdirectories);
    const QRegularExpression qcoroWait(
        QStringLiteral(R"(qCoro\(|QCoroSignal|qcorosignal\.h|qcoroabstractsocket\.h)"));
    QStringList offenders;
    while (sources.hasNext()) {
      QFile file(sources.next());
      QVERIFY(file.open(QIODevice::ReadOnly));
      if (qcoroWait.match(QString::fromUtf8(file.readAll())).hasMatch()) offenders << file.fileName();
    }
    QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join('\n')));
  }
};

QTEST_GUILESS_MAIN(SignalWaitTest)
#include "signal_wait_test.moc"
