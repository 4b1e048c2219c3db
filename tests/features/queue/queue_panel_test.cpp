// The queue panel as the user sees it, left to right and in Arabic: the current row's tint runs
// across the whole row, and the dividers start 115 px from the start edge.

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
};

QTEST_MAIN(QueuePanelTest)
#include "queue_panel_test.moc"
