// Where a list of rows scrolls to show one of them as its third row (the queue's 56.5 px rows
// below a 6 px margin), within the list's bounds, margins included, counted from the first row's
// real top: a ListView that has made its rows from the middle only estimates where its first row
// stands.

#include <QtTest>

#include "shared/widgets/follow_current_row.h"
#include "support/qml_harness.h"

using namespace qlm;

Q_DECLARE_METATYPE(qlm::ListScroll)

namespace {

constexpr double kPitch = 56.5;
constexpr double kMargin = 6;
constexpr double kViewport = 300;
constexpr RowPlacement kThirdRow{.rowsAbove = 2};

// A list of `rows` rows between its margins, its first row at `originY`, its viewport at `contentY`.
ListScroll listOf(int rows, double originY, double contentY = 0) {
  return {.originY = originY,
          .contentY = contentY,
          .height = kViewport,
          .contentHeight = rows * kPitch,
          .topMargin = kMargin,
          .bottomMargin = kMargin};
}

}  // namespace

class RowScrollTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { QTest::failOnWarning(QRegularExpression(".+")); }

  void aRowGoesThird_data() {
    QTest::addColumn<ListScroll>("list");
    QTest::addColumn<int>("row");
    QTest::addColumn<std::optional<double>>("target");
    const double origin = -575;  // ten rows made above the ones in sight, a whole pixel each too many
    QTest::newRow("in the middle, two rows and the margin above it")
        << listOf(30, 0) << 12 << std::optional<double>(10 * kPitch - kMargin);
    QTest::newRow("the first rows leave the list at its start, margin shown")
        << listOf(30, 0, 400) << 1 << std::optional<double>(-kMargin);
    QTest::newRow("the last rows leave the list at its end, margin shown")
        << listOf(30, 0) << 28 << std::optional<double>(30 * kPitch + kMargin - kViewport);
    QTest::newRow("counted from a first row away from zero")
        << listOf(30, origin, 0) << 13 << std::optional<double>(origin + 11 * kPitch - kMargin);
    QTest::newRow("the end, counted from there")
        << listOf(30, origin, 0) << 29 << std::optional<double>(origin + 30 * kPitch + kMargin - kViewport);
    QTest::newRow("a list shorter than its viewport stays at its start")
        << listOf(3, origin, origin) << 2 << std::optional<double>(origin - kMargin);
    QTest::newRow("a list not laid out yet has no scroll position")
        << ListScroll{.contentHeight = 5000} << 20 << std::optional<double>();
    QTest::newRow("no row before the first") << listOf(30, 0) << -1 << std::optional<double>();
  }
  void aRowGoesThird() {
    QFETCH(ListScroll, list);
    QFETCH(int, row);
    QFETCH(std::optional<double>, target);
    const std::optional<double> got = scrollTargetForRow(list, row, kPitch, kThirdRow, false);
    QCOMPARE(got.has_value(), target.has_value());
    if (target) QCOMPARE(*got, *target);
  }

  void aPositionBeyondTheRowsComesBackWithinThem_data() {
    QTest::addColumn<ListScroll>("list");
    QTest::addColumn<double>("expected");
    QTest::newRow("within them: kept") << listOf(30, 0, 400) << 400.0;
    QTest::newRow("past their end: the end") << listOf(30, 0, 5000) << 30 * kPitch + kMargin - kViewport;
    QTest::newRow("one row left below the view: its start") << listOf(1, 0, 1000) << -kMargin;
    QTest::newRow("above the first row: its start") << listOf(30, 200, 0) << 200 - kMargin;
  }
  void aPositionBeyondTheRowsComesBackWithinThem() {
    QFETCH(ListScroll, list);
    QFETCH(double, expected);
    QCOMPARE(scrollWithinBounds(list), expected);
  }

  // A ListView scrolled down its rows, whose model then keeps only the first one: asked before it
  // has drawn again, the position within its rows puts that row right below the margin.
  void aListCutToOneRowStandsAtItsStart() {
    QmlHarness h({300, 400});
    QQuickItem* list = h.load(
        "import QtQuick\n"
        "ListView { width: 300; height: 300; topMargin: 6; bottomMargin: 6; cacheBuffer: 0\n"
        "  model: ListModel { id: rows }\n"
        "  function cut() { rows.remove(1, 29) }\n"
        "  delegate: Item { required property int index; objectName: 'row' + index; width: 300; height: 56.5 "
        "}\n"
        "  Component.onCompleted: {\n"
        "    for (let i = 0; i < 30; ++i) rows.append({n: i})\n"
        "    positionViewAtIndex(20, ListView.Beginning) } }");
    QVERIFY2(list, qPrintable(h.warnings().join('\n')));
    QTRY_VERIFY(QmlHarness::find(list, "row20") != nullptr);
    QMetaObject::invokeMethod(list, "cut");
    const QVariant to = RowScroll::withinBounds(list, kPitch);
    QVERIFY(to.isValid());
    list->setProperty("contentY", to);
    QQuickItem* row = nullptr;
    QTRY_VERIFY((row = QmlHarness::find(list, "row0")) != nullptr);
    QTRY_VERIFY(qAbs(row->mapToItem(list, QPointF(0, 0)).y() - kMargin) <= 0.5);
    QVERIFY(!RowScroll::withinBounds(nullptr, kPitch).isValid());
  }

  // A ListView that opens in the middle of its rows: shown where the rule says, row 24 stands
  // right below the margin, at whatever place the view has given it.
  void aListOpenedInTheMiddleShowsTheRowWhereAsked() {
    QmlHarness h({300, 400});
    QQuickItem* list = h.load(
        "import QtQuick\n"
        "ListView { width: 300; height: 300; topMargin: 6; bottomMargin: 6; cacheBuffer: 0; model: 40\n"
        "  delegate: Item { required property int index; objectName: 'row' + index; width: 300; height: 56.5 "
        "}\n"
        "  Component.onCompleted: positionViewAtIndex(25, ListView.Beginning) }");
    QVERIFY(list);
    QQuickItem* opened = nullptr;
    QTRY_VERIFY((opened = QmlHarness::find(list, "row25")) != nullptr);
    // The view's own origin is an estimate, away from where its first row would stand.
    QVERIFY(qAbs(list->property("originY").toDouble() - (opened->y() - 25 * kPitch)) > 1);

    const QVariant to = RowScroll::asRow(list, 26, kPitch, 2);
    QVERIFY(to.isValid());
    list->setProperty("contentY", to);
    QQuickItem* row = nullptr;
    QTRY_VERIFY((row = QmlHarness::find(list, "row24")) != nullptr);
    QVERIFY(qAbs(row->mapToItem(list, QPointF(0, 0)).y() - kMargin) <=
            0.5);  // the view rounds to half a pixel

    QVERIFY(!RowScroll::asRow(nullptr, 20, kPitch, 2).isValid());
  }
};

QTEST_MAIN(RowScrollTest)
#include "follow_current_row_test.moc"
