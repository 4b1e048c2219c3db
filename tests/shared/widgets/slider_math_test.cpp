/*
 * Checks the slider's arithmetic through static functions that take the whole state as arguments:
 * stepping and snapping values, turning keys and wheel movement into a direction, and converting
 * between values and positions in both layout directions.
 */
#include <QtTest>

#include "shared/widgets/slider_math.h"

using qlm::SliderMath;

class SliderMathTest : public QObject {
  Q_OBJECT

 private slots:
  void nudges_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("direction");
    QTest::addColumn<double>("expected");
    QTest::newRow("speed up") << 1.0 << 0.5 << 2.0 << 0.1 << 1 << 1.1;
    QTest::newRow("speed down") << 1.0 << 0.5 << 2.0 << 0.1 << -1 << 0.9;
    QTest::newRow("at the top stays") << 2.0 << 0.5 << 2.0 << 0.1 << 1 << 2.0;
    // With a step of 0 the range sets the stride: 12 / 20 = 0.6.
    QTest::newRow("no step: a twentieth") << 0.0 << 0.0 << 12.0 << 0.0 << 1 << 0.6;
    QTest::newRow("empty range") << 3.0 << 3.0 << 3.0 << 0.0 << 1 << 3.0;
    // The grid starts at min, so the result is 0.5 + 6 * 0.1 = 1.1 and not 1.14.
    QTest::newRow("snaps off-grid values") << 1.04 << 0.5 << 2.0 << 0.1 << 1 << 1.1;
  }
  void nudges() {
    QFETCH(double, value);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, step);
    QFETCH(int, direction);
    QFETCH(double, expected);
    // Tenths are not exact in binary, hence the relative comparison. It is unsuited to an expected
    // value of 0, so a row needs a nonzero one.
    QVERIFY(qFuzzyCompare(SliderMath::nudged(value, min, max, step, direction), expected));
  }

  void snapRoundsHalvesAwayFromZero() {
    QCOMPARE(SliderMath::snap(0.5, 0, 10, 1), 1.0);
    QCOMPARE(SliderMath::snap(-3, 0, 10, 1), 0.0);
    QCOMPARE(SliderMath::snap(9.6, 0, 10, 3), 9.0);  // the last step fits, 12 would not
  }

  void keysMirrorRightToLeft() {
    QCOMPARE(SliderMath::arrowDirection(Qt::Key_Right, false), 1);
    QCOMPARE(SliderMath::arrowDirection(Qt::Key_Left, false), -1);
    QCOMPARE(SliderMath::arrowDirection(Qt::Key_Left, true), 1);
    QCOMPARE(SliderMath::arrowDirection(Qt::Key_Right, true), -1);
    QCOMPARE(SliderMath::arrowDirection(Qt::Key_Up, false), 0);
  }

  void wheelDownLowers() {
    QCOMPARE(SliderMath::wheelDirection(-120), -1);
    QCOMPARE(SliderMath::wheelDirection(120), 1);
    QCOMPARE(SliderMath::wheelDirection(0), 0);
  }

  void geometry() {
    // W 216, thumb 16: the track runs from 8 to 208.
    QCOMPARE(SliderMath::positionOf(0, 0, 100, 216, 16, false), 8.0);
    QCOMPARE(SliderMath::positionOf(100, 0, 100, 216, 16, false), 208.0);
    // A quarter of the 200 px track is 50, so 25 sits at 58 and is then mirrored across the full
    // width to 158.
    QCOMPARE(SliderMath::positionOf(25, 0, 100, 216, 16, true), 216 - 58.0);
    QCOMPARE(SliderMath::positionOf(5, 5, 5, 216, 16, false), 8.0);  // empty range: at the start
    QCOMPARE(SliderMath::valueAt(108, 0, 100, 1, 216, 16, false), 50.0);
    QCOMPARE(SliderMath::valueAt(0, 0, 100, 1, 216, 16, true), 100.0);  // Arabic: left edge is max
    // Positions beyond the track clamp to its end, as with 500 against 208.
    QCOMPARE(SliderMath::valueAt(500, 0, 100, 1, 216, 16, false), 100.0);
  }
};

QTEST_GUILESS_MAIN(SliderMathTest)
#include "slider_math_test.moc"
