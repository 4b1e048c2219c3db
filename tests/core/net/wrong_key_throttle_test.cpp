/*
 * Feeds failed and right keys to the throttle on a hand-moved clock and checks the delay in
 * milliseconds that it hands back for an address.
 */
#include <QtTest>

#include "core/net/wrong_key_throttle.h"
#include "support/fake_clock.h"

using namespace qlm;

class WrongKeyThrottleTest : public QObject {
  Q_OBJECT
 private slots:
  void holdsAnswersBackLongerAfterAFewWrongKeys() {
    test::FakeClock clock;
    WrongKeyThrottle throttle(clock);
    const QHostAddress guesser("192.168.1.9");
    QList<qint64> delays;
    for (int i = 0; i < 10; ++i) delays << throttle.failed(guesser);
    // Three tries are free, then the delay starts at 1000 ms and doubles up to 16000 ms at the
    // eighth failure, where it stays.
    QCOMPARE(delays, QList<qint64>({0, 0, 0, 1000, 2000, 4000, 8000, 16000, 16000, 16000}));
    // Another address is not held back for the first one's tries.
    QCOMPARE(throttle.failed(QHostAddress("192.168.1.10")), 0);
  }

  void forgivesARightKeyAndALongSilence() {
    test::FakeClock clock;
    WrongKeyThrottle throttle(clock);
    const QHostAddress phone("10.0.0.2");
    for (int i = 0; i < 5; ++i) throttle.failed(phone);
    throttle.succeeded(phone);
    QCOMPARE(throttle.failed(phone), 0);
    for (int i = 0; i < 5; ++i) throttle.failed(phone);
    // With the failure checked above, six are on record; a seventh without the silence would cost
    // 8000 ms.
    clock.advance(WrongKeyThrottle::forgetAfterMs + 1);
    QCOMPARE(throttle.failed(phone), 0);
  }
};

QTEST_GUILESS_MAIN(WrongKeyThrottleTest)
#include "wrong_key_throttle_test.moc"
