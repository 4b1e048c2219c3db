// Where a track list scrolls to show a row: one third down the viewport, within the list's bounds,
// counted from the list's origin, which moves when rows arrive above the ones in sight.

#include <QtTest>

#include "features/library/track_list/list_rows.h"

using namespace qlm;

Q_DECLARE_METATYPE(qlm::ListScroll)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

constexpr double kViewport = 450;
constexpr double kFooter = 175;

// A list of `rows` rows and the footer, its first row at `originY`, its viewport at `contentY`.
ListScroll listOf(int rows, double originY, double contentY) {
  return {.originY = originY,
          .contentY = contentY,
          .height = kViewport,
          .contentHeight = rows * kRowPitch + kFooter};
}

}  // namespace

class ListRowsTest : public QObject {
  Q_OBJECT
 private slots:
  void scrollTarget_data() {
    QTest::addColumn<ListScroll>("list");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("onlyIfHidden");
    QTest::addColumn<std::optional<double>>("target");

    const double end40 = 40 * kRowPitch + kFooter - kViewport;  // the greatest offset of 40 rows
    QTest::newRow("a row in sight stays") << listOf(40, 0, 0) << 3 << true << std::optional<double>();
    QTest::newRow("asked outright, it goes one third down")
        << listOf(40, 0, 0) << 3 << false << std::optional<double>(3 * kRowPitch - kViewport / 3);
    QTest::newRow("a row below goes one third down")
        << listOf(40, 0, 0) << 20 << true << std::optional<double>(20 * kRowPitch - kViewport / 3);
    QTest::newRow("a row cut at the top is hidden") << listOf(40, 0, 10 * kRowPitch + 1) << 10 << true
                                                    << std::optional<double>(10 * kRowPitch - kViewport / 3);
    QTest::newRow("a row cut at the bottom is hidden")
        << listOf(40, 0, 0) << 6 << true << std::optional<double>(6 * kRowPitch - kViewport / 3);
    QTest::newRow("near the top, the list stops at its start")
        << listOf(40, 0, 900) << 1 << true << std::optional<double>(0);
    QTest::newRow("near the end, the list stops at its end")
        << listOf(40, 0, 0) << 39 << true << std::optional<double>(end40);

    // Ten rows arrived above while the list stood at its end: its first row's top is at -645.
    const double origin = -10 * kRowPitch;
    QTest::newRow("after an import above, a row in sight stays")
        << listOf(50, origin, end40) << 47 << true << std::optional<double>();
    QTest::newRow("after an import above, the second row goes to the start")
        << listOf(50, origin, end40) << 1 << true << std::optional<double>(origin);
    QTest::newRow("after an import above, a middle row goes one third down")
        << listOf(50, origin, end40) << 20 << true
        << std::optional<double>(origin + 20 * kRowPitch - kViewport / 3);
    QTest::newRow("after an import above, the last row stops at the end")
        << listOf(50, origin, origin) << 49 << true << std::optional<double>(end40);

    QTest::newRow("a list shorter than its viewport stays at its start")
        << listOf(3, 0, 0) << 2 << false << std::optional<double>(0);
    QTest::newRow("a list not laid out yet has no scroll position")
        << ListScroll{.contentHeight = 5000} << 20 << false << std::optional<double>();
  }

  void scrollTarget() {
    QFETCH(ListScroll, list);
    QFETCH(int, row);
    QFETCH(bool, onlyIfHidden);
    QFETCH(std::optional<double>, target);
    const std::optional<double> got = scrollTargetForRow(list, row, onlyIfHidden);
    QCOMPARE(got.has_value(), target.has_value());
    if (target) QCOMPARE(*got, *target);
  }

  // A row is shown while any part of it lies in the viewport, a row beside its edge is not.
  void inSight_data() {
    QTest::addColumn<double>("top");
    QTest::addColumn<bool>("shown");
    const double view = 3 * kRowPitch;  // a viewport from 3 rows down
    QTest::newRow("wholly inside") << view + kRowPitch << true;
    QTest::newRow("cut by the top edge") << view - kRowPitch / 2 << true;
    QTest::newRow("cut by the bottom edge") << view + kViewport - 1 << true;
    QTest::newRow("ending at the top edge") << view - kRowPitch << false;
    QTest::newRow("starting at the bottom edge") << view + kViewport << false;
    QTest::newRow("far above") << 0.0 << false;
    QTest::newRow("far below") << view + kViewport + 4 * kRowPitch << false;
  }

  void inSight() {
    QFETCH(double, top);
    QFETCH(bool, shown);
    QCOMPARE(ListRows::inSight(top, kRowPitch, 3 * kRowPitch, kViewport), shown);
  }

  // Where a dragged row lands counts from the first row's top, wherever the view put it.
  void aDraggedRowLandsOnTheNearestPlace_data() {
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("originY");
    QTest::addColumn<int>("row");
    QTest::newRow("on a row's place") << 3 * kRowPitch << 0.0 << 3;
    QTest::newRow("just short of half way down") << 3 * kRowPitch + 32 << 0.0 << 3;
    QTest::newRow("past half way down") << 3 * kRowPitch + 33 << 0.0 << 4;
    QTest::newRow("after ten rows arrived above") << 2 * kRowPitch << -10 * kRowPitch << 12;
    QTest::newRow("above the first row") << -300.0 << 0.0 << 0;
    QTest::newRow("below the last row") << 90 * kRowPitch << 0.0 << 49;
  }

  void aDraggedRowLandsOnTheNearestPlace() {
    QFETCH(double, y);
    QFETCH(double, originY);
    QFETCH(int, row);
    QCOMPARE(ListRows::rowAt(y, originY, 50), row);
  }

  void qmlGetsUndefinedToStay() {
    QVERIFY(!ListRows::scrollTarget(0, true, 0, 0, kViewport, 2000).isValid());
    QCOMPARE(ListRows::scrollTarget(20, true, -645, 0, kViewport, 5000).toDouble(),
             -645 + 20 * kRowPitch - kViewport / 3);
  }
};

QTEST_GUILESS_MAIN(ListRowsTest)
#include "list_rows_test.moc"
