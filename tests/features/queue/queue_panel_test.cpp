// The queue panel as the user sees it, left to right and in Arabic: the current row's tint runs
// across the whole row, and the dividers start 115 px from the start edge. It opens with the
// current item as its third row, and when the next song starts it follows it there.

#include <QtTest>

#include "core/audio/audio_player_service.h"
#include "core/db/library_database.h"
#include "core/l10n/l10n.h"
#include "core/storage/app_storage.h"
#include "queue_items.h"
#include "support/fake_audio_player_service.h"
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

// Whether the row's top (or, for a row at the list's end, its bottom) stands at `y`, within the
// half pixel the view rounds a row's place to.
bool standsAt(const QRectF& row, qreal y, bool byBottom = false) {
  const bool at = !row.isNull() && qAbs((byBottom ? row.bottom() : row.top()) - y) <= 0.5;
  if (!at) qWarning() << "row at" << row << "not at" << y;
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

  // The next song starts from the mini player's Next button while the panel is open: the list
  // scrolls so that the new current item is the third row, below the list's top margin, or, near
  // the end, so that the list shows its end. The list opened somewhere in the middle has made its
  // rows from there, and counts its scroll position from a first row it has never made.
  void followsTheNextSongAsTheThirdRow_data() {
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("topRow");
    QTest::newRow("from the first") << 0 << 0;
    QTest::newRow("from the second") << 1 << 0;
    QTest::newRow("from the middle") << 12 << 11;
    QTest::newRow("towards the end") << 27 << -1;
  }
  void followsTheNextSongAsTheThirdRow() {
    QFETCH(int, current);
    QFETCH(int, topRow);
    test::TempLibrary library;
    QmlHarness h({500, 400});
    h.container().override(realmProvider, library.db);
    auto player = std::make_shared<test::FakeAudioPlayerService>();
    h.container().override(playerServiceProvider, std::shared_ptr<AudioPlayerService>(player));
    h.container().override(appStorageProvider, std::make_shared<AppStorage>(library.supportFolder()));
    h.container().read(queueControllerProvider).setQueue(test::queueItems(ids(30)), false, current);
    QVERIFY2(
        h.load(QmlHarness::mirroredPage("QueuePanel { height: parent.height - 64 }\n"
                                        "MiniPlayer { anchors.bottom: parent.bottom; width: parent.width }")),
        qPrintable(h.warnings().join('\n')));
    QQuickItem* root = h.window()->contentItem();
    const QRectF list = sceneRect(QmlHarness::find(root, "queueList"));
    QVERIFY(!settledRow(root, current).isNull());  // opened

    QQuickItem* next = QmlHarness::find(root, "miniNextButton");
    QVERIFY(next && test::waitUntilStill(next));
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, QmlHarness::centerOf(next));
    QTRY_COMPARE(player->opened.size(), 1);
    QVERIFY(player->opened[0].path.endsWith("/songs/t" + QString::number(current + 1)));
    if (topRow >= 0) {
      QVERIFY(standsAt(settledRow(root, topRow), list.top() + kListMargin));
      QVERIFY(topRow == 0 || standsAt(settledRow(root, current + 1), list.top() + kListMargin + 2 * 56.5));
    } else {
      QVERIFY(standsAt(settledRow(root, 29), list.bottom() - kListMargin, true));
    }
    QVERIFY2(h.warnings().isEmpty(), qPrintable(h.warnings().join('\n')));
  }
};

QTEST_MAIN(QueuePanelTest)
#include "queue_panel_test.moc"
