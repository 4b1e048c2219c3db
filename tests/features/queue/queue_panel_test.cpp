// The queue panel as the user sees it, left to right and in Arabic: the current row's tint runs
// across the whole row, and the dividers start 115 px from the start edge. It opens with the
// current item as its third row.

#include <QtTest>

#include "core/audio/audio_player_service.h"
#include "core/db/library_database.h"
#include "core/l10n/l10n.h"
#include "queue_items.h"
#include "support/item_stillness.h"
#include "support/library_fixture.h"
#include "support/qml_harness.h"
#include "support/run_task.h"

using namespace qlm;

namespace {

QRectF sceneRect(const QQuickItem* item) {
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The queue list's margin above its first row and below its last: the opening leaves the top one
// scrolled away, so a row at the list's edge stands within it.
constexpr qreal kListMargin = 6;

// Where row `index` of the queue stands once the list has stopped moving; null rect when the row
// is never made.
QRectF settledRow(QQuickItem* root, int index) {
  const QString name = "queueRow" + QString::number(index);
  QRectF settled;
  // A change of the current item makes the rows anew: the row found first may go.
  const bool found = QTest::qWaitFor([&] {
    QQuickItem* row = QmlHarness::find(root, name);
    if (!row || !test::waitUntilStill(row, 1000)) return false;
    settled = sceneRect(row);
    return true;
  });
  return found ? settled : QRectF();
}

bool atTop(const QRectF& row, const QRectF& list) {
  const bool at = !row.isNull() && row.top() >= list.top() && row.top() <= list.top() + kListMargin;
  if (!at) qWarning() << "row at" << row << "in the list at" << list;
  return at;
}

bool atBottom(const QRectF& row, const QRectF& list) {
  const bool at =
      !row.isNull() && row.bottom() <= list.bottom() && row.bottom() >= list.bottom() - kListMargin;
  if (!at) qWarning() << "row at" << row << "in the list at" << list;
  return at;
}

QStringList ids(int count) {
  QStringList out;
  for (int i = 0; i < count; ++i) out << "t" + QString::number(i);
  return out;
}

}  // namespace

class QueuePanelTest : public QObject {
  Q_OBJECT

 private slots:
  void theCurrentRowIsTintedEdgeToEdge_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("left to right") << "en";
    QTest::newRow("Arabic") << "ar";
  }
  void theCurrentRowIsTintedEdgeToEdge() {
    QFETCH(QString, language);
    L10n::instance().load(language);
    const bool rtl = L10n::instance().isRtl();
    test::TempLibrary library;
    QmlHarness h({500, 400});
    h.container().override(realmProvider, library.db);
    h.container().read(queueControllerProvider).setQueue(test::queueItems({"one", "two", "three"}), false, 1);
    QVERIFY2(h.load(QmlHarness::mirroredPage("QueuePanel { height: parent.height }", rtl)),
             qPrintable(h.warnings().join('\n')));
    QQuickItem* current = QmlHarness::find(h.window()->contentItem(), "queueRow1");
    QQuickItem* other = QmlHarness::find(h.window()->contentItem(), "queueRow2");
    QVERIFY(current && other);
    QVERIFY(test::waitUntilStill(current));

    // Just inside either end of the row, where nothing but the row's own background lies.
    const QImage shot = h.window()->grabWindow();
    const QRectF row = sceneRect(current);
    const QRectF plain = sceneRect(other);
    for (const qreal x : {row.left() + 3, row.right() - 3}) {
      const QColor tint = shot.pixelColor(QPointF(x, row.top() + 2).toPoint());
      const QColor untinted = shot.pixelColor(QPointF(x, plain.top() + 2).toPoint());
      QVERIFY2(tint != untinted, qPrintable(QString("no tint at x %1").arg(x)));
      QCOMPARE(tint, shot.pixelColor(QPointF(row.center().x(), row.top() + 2).toPoint()));
    }

    const QRectF divider = sceneRect(QmlHarness::find(current, "queueRowDivider"));
    QCOMPARE(rtl ? row.right() - divider.right() : divider.left() - row.left(), 115.0);
    QCOMPARE(rtl ? divider.left() : divider.right(), rtl ? row.left() : row.right());
    QVERIFY2(h.warnings().isEmpty(), qPrintable(h.warnings().join('\n')));
    test::runTask(h.container().read(playerServiceProvider).dispose());
  }

  // The row standing at the list's top once it opens, or -1 where the list shows its end.
  void opensWithTheCurrentItemAsTheThirdRow_data() {
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("topRow");
    QTest::newRow("first") << 0 << 0;
    QTest::newRow("second") << 1 << 0;
    QTest::newRow("middle") << 12 << 10;
    QTest::newRow("last") << 29 << -1;
  }
  void opensWithTheCurrentItemAsTheThirdRow() {
    QFETCH(int, current);
    QFETCH(int, topRow);
    test::TempLibrary library;
    QmlHarness h({500, 400});
    h.container().override(realmProvider, library.db);
    h.container().read(queueControllerProvider).setQueue(test::queueItems(ids(30)), false, current);
    QVERIFY2(h.load(QmlHarness::mirroredPage("QueuePanel { height: parent.height }")),
             qPrintable(h.warnings().join('\n')));
    QQuickItem* root = h.window()->contentItem();
    const QRectF list = sceneRect(QmlHarness::find(root, "queueList"));
    if (topRow >= 0) {
      QVERIFY(atTop(settledRow(root, topRow), list));
    } else {
      QVERIFY(atBottom(settledRow(root, 29), list));
    }
    QVERIFY2(h.warnings().isEmpty(), qPrintable(h.warnings().join('\n')));
    test::runTask(h.container().read(playerServiceProvider).dispose());
  }
};

QTEST_MAIN(QueuePanelTest)
#include "queue_panel_test.moc"
