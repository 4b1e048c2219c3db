#include <QSignalSpy>
#include <QtTest>

#include "shared/widgets/row_reorder.h"

using namespace qlm;

// Dragging a row: the rows between its place and where it lands stand aside by one row, the
// landing place stays inside the list, and letting go reports a move only when there is one.
class RowReorderTest : public QObject {
  Q_OBJECT

  static RowReorder& list(RowReorder& reorder, int count) {
    reorder.setPitch(10);
    reorder.setCount(count);
    return reorder;
  }

 private slots:
  void rowsBetweenStandAside_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<double>("offset");
    QTest::addColumn<QList<double>>("shifts");
    QTest::newRow("down two") << 1 << 16.0 << QList<double>{0, 0, -10, -10, 0};
    QTest::newRow("up one") << 3 << -6.0 << QList<double>{0, 0, 10, 0, 0};
    QTest::newRow("under half a row") << 2 << 4.9 << QList<double>{0, 0, 0, 0, 0};
    QTest::newRow("past the end") << 0 << 200.0 << QList<double>{0, -10, -10, -10, -10};
    QTest::newRow("past the start") << 4 << -200.0 << QList<double>{10, 10, 10, 10, 0};
  }
  void rowsBetweenStandAside() {
    QFETCH(int, from);
    QFETCH(double, offset);
    QFETCH(QList<double>, shifts);
    RowReorder reorder;
    list(reorder, 5).begin(from);
    reorder.follow(offset);
    QList<double> shown;
    for (int i = 0; i < 5; ++i) shown.append(reorder.shiftOf(i, reorder.from(), reorder.to()));
    QCOMPARE(shown, shifts);
  }

  void lettingGoReportsTheMoveAndPutsRowsBack() {
    RowReorder reorder;
    QSignalSpy moved(&reorder, &RowReorder::moved);
    list(reorder, 5).begin(1);
    reorder.follow(26);
    reorder.finish();
    QCOMPARE(moved.size(), 1);
    QCOMPARE(moved.first(), QVariantList({1, 4}));
    QCOMPARE(reorder.from(), -1);
    QCOMPARE(reorder.shiftOf(2, reorder.from(), reorder.to()), 0.0);

    reorder.begin(2);
    reorder.follow(3);
    reorder.finish();
    QCOMPARE(moved.size(), 1);  // back in its own place: no move
  }

  void aDragWithoutARowDoesNothing() {
    RowReorder reorder;
    QSignalSpy moved(&reorder, &RowReorder::moved);
    list(reorder, 3).begin(3);  // no such row
    reorder.follow(20);
    reorder.finish();
    QCOMPARE(reorder.from(), -1);
    QCOMPARE(moved.size(), 0);
    reorder.begin(2);
    reorder.setCount(2);  // the dragged row went
    reorder.finish();
    QCOMPARE(moved.size(), 0);
  }
};

QTEST_MAIN(RowReorderTest)
#include "row_reorder_test.moc"
