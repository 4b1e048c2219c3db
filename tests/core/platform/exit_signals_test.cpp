/*
 * Raises real exit signals in the test process and checks that the object turns them into a Qt
 * signal on the event loop. It replaces the default actions while it waits, and gives them back
 * after the first signal or on destruction.
 */
#include <QtTest>

#include <csignal>

#include "core/platform/exit_signals.h"

namespace {

bool hasDefaultAction(int signal) {
  struct sigaction current {};
  // With a null new action, `sigaction` just reads the current one.
  sigaction(signal, nullptr, &current);
  return current.sa_handler == SIG_DFL;
}

}  // namespace

class ExitSignalsTest : public QObject {
  Q_OBJECT
 private slots:
  void eachExitSignalArrivesOnTheEventLoop_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
  }
  void eachExitSignalArrivesOnTheEventLoop() {
    QFETCH(int, signal);
    qlm::ExitSignals exitSignals;
    QSignalSpy requests(&exitSignals, &qlm::ExitSignals::exitRequested);
    // Checked before raising, because the default action would end the test process.
    QVERIFY(!hasDefaultAction(signal));
    ::raise(signal);
    QCOMPARE(requests.count(), 0);  // not inside the handler
    QTRY_COMPARE(requests.count(), 1);
    QCOMPARE(requests.first().first().toInt(), signal);
    // A second signal would end the process at once.
    QVERIFY(hasDefaultAction(SIGTERM) && hasDefaultAction(SIGINT) && hasDefaultAction(SIGHUP));
  }

  void destroyingRestoresTheDefaultActions() {
    { qlm::ExitSignals exitSignals; }
    QVERIFY(hasDefaultAction(SIGTERM) && hasDefaultAction(SIGINT) && hasDefaultAction(SIGHUP));
  }
};

QTEST_GUILESS_MAIN(ExitSignalsTest)
#include "exit_signals_test.moc"
