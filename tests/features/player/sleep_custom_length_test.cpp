/*
 * Checks the length that the sleep timer's hour and minute wheels add up to. Each value is held
 * within its wheel's range as it is set, the total and whether a timer can start follow from the
 * two held values, and a single signal announces changes.
 */
#include <QtTest>

#include "features/player/sleep_custom_length.h"

using qlm::SleepCustomLength;

class SleepCustomLengthTest : public QObject {
  Q_OBJECT
 private slots:
  void startsAtTenMinutes() {
    SleepCustomLength length;
    QCOMPARE(length.hours(), 0);
    QCOMPARE(length.minutes(), 10);
    QCOMPARE(length.totalMinutes(), 10);
    QVERIFY(length.canStart());
  }

  void wheelValuesMakeTheLength_data() {
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("heldHours");
    QTest::addColumn<int>("heldMinutes");
    QTest::addColumn<int>("total");
    QTest::newRow("nothing") << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("one minute") << 0 << 1 << 0 << 1 << 1;
    QTest::newRow("hours and minutes") << 2 << 30 << 2 << 30 << 150;
    QTest::newRow("the longest") << 5 << 59 << 5 << 59 << 359;
    // Each part is limited on its own, with no carry: 60 minutes become 59, not another hour, so
    // the total is 5 x 60 + 59 = 359.
    QTest::newRow("past the wheels' ends") << 6 << 60 << 5 << 59 << 359;
    // A negative value counts as 0, so the length can't start a timer.
    QTest::newRow("a wheel without a value") << -1 << -1 << 0 << 0 << 0;
  }
  void wheelValuesMakeTheLength() {
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(int, heldHours);
    QFETCH(int, heldMinutes);
    QFETCH(int, total);
    SleepCustomLength length;
    length.setHours(hours);
    length.setMinutes(minutes);
    QCOMPARE(length.hours(), heldHours);
    QCOMPARE(length.minutes(), heldMinutes);
    QCOMPARE(length.totalMinutes(), total);
    QCOMPARE(length.canStart(), total > 0);
  }

  void resetReturnsToTheStartAndChangesAreAnnouncedOnce() {
    SleepCustomLength length;
    QSignalSpy changed(&length, &SleepCustomLength::changed);
    length.setHours(3);
    length.setHours(3);
    // 10 is the starting value, so this is no change, and neither is the second setHours(3). One
    // signal is left for three calls.
    length.setMinutes(10);  // unchanged
    QCOMPARE(changed.size(), 1);
    // Takes the hours from 3 back to 0 and is announced once.
    length.reset();
    QCOMPARE(changed.size(), 2);
    QCOMPARE(length.totalMinutes(), 10);
  }
};

QTEST_GUILESS_MAIN(SleepCustomLengthTest)
#include "sleep_custom_length_test.moc"
