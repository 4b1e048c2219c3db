/*
 * Checks the arithmetic behind small playback steps: a seek or volume change is added to the
 * current value and held within its range, and a speed is written out as text.
 */
#include <QtTest>

#include "features/player/playback_nudges.h"

class PlaybackNudgesTest : public QObject {
  Q_OBJECT
 private slots:
  void clampsSeeksToTheTrack() {
    // Positions are in milliseconds but the step is in seconds: 10000 - 15000 = -5000, held at 0.
    QCOMPARE(qlm::seekTargetMs(10000, 187000, -15), 0);
    QCOMPARE(qlm::seekTargetMs(182000, 187000, 15), 187000);
    QCOMPARE(qlm::seekTargetMs(62500, 187000, 15), 77500);
    // A duration of 0 leaves 0 as the only valid position.
    QCOMPARE(qlm::seekTargetMs(5000, 0, 15), 0);  // no duration yet
  }

  void clampsVolume() {
    QCOMPARE(qlm::nudgedVolume(98, 5), 100.0);
    QCOMPARE(qlm::nudgedVolume(3, -5), 0.0);
    QCOMPARE(qlm::nudgedVolume(50, 5), 55.0);
  }

  void formatsSpeed_data() {
    QTest::addColumn<double>("speed");
    QTest::addColumn<QString>("text");
    QTest::newRow("1.5") << 1.5 << QString::fromUtf8("1.5×");
    QTest::newRow("1.25") << 1.25 << QString::fromUtf8("1.25×");
    QTest::newRow("0.75") << 0.75 << QString::fromUtf8("0.75×");
    // One decimal is kept even for a whole number, and a second appears only when needed.
    QTest::newRow("2") << 2.0 << QString::fromUtf8("2.0×");
    QTest::newRow("1.05") << 1.05 << QString::fromUtf8("1.05×");
    QTest::newRow("0.5") << 0.5 << QString::fromUtf8("0.5×");
  }
  void formatsSpeed() {
    QFETCH(double, speed);
    QFETCH(QString, text);
    QCOMPARE(qlm::formatSpeed(speed), text);
  }
};

QTEST_GUILESS_MAIN(PlaybackNudgesTest)
#include "playback_nudges_test.moc"
