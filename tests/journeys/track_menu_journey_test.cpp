// A track's "More" cards in a window 760 px high, opened from the row in the middle of the list,
// where they are taller than the room above and the room below the button, and from the lowest
// row: they cover the button rather than scroll, and every entry, Delete included, lies inside the
// window and in the cards' visible area, where a click reaches it. Any warning fails the journey.

#include <QtTest>

#include "core/l10n/tr.h"
#include "journey.h"
#include "stored_library.h"
#include "support/temp_app_env.h"
#include "track_list_sight.h"

using namespace qlm;
using namespace qlm::test;

namespace {

QString songName(int i) { return QStringLiteral("Song %1").arg(i, 2, 10, QLatin1Char('0')); }

// The track row wholly in the list whose middle stands nearest `y`.
QQuickItem* rowNearest(WindowSession& s, const QQuickItem* list, double y) {
  QQuickItem* nearest = nullptr;
  const auto distance = [y](const QQuickItem* row) { return qAbs(sceneRect(row).center().y() - y); };
  for (QQuickItem* row : s.all("trackRow"))
    if (whollyInside(row, list) && (!nearest || distance(row) < distance(nearest))) nearest = row;
  return nearest;
}

// The part of the window in which `item` can be seen: the window, cut by every clipping item
// that holds it.
QRectF visibleArea(WindowSession& s, const QQuickItem* item) {
  QRectF area(QPointF(0, 0), QSizeF(s.window().size()));
  for (const QQuickItem* above = item->parentItem(); above; above = above->parentItem())
    if (above->clip()) area = area.intersected(sceneRect(above));
  return area;
}

}  // namespace

class TrackMenuJourney : public QObject {
  Q_OBJECT

 private slots:
  void init() { test::failOnAnyWarning(); }

  void everyEntryOfTheCardsIsInReach_data() {
    QTest::addColumn<double>("rowAt");  // where the row stands, as a share of the window's height
    QTest::addColumn<bool>("tallerThanEitherRoom");
    QTest::newRow("the row in the middle") << 0.5 << true;
    QTest::newRow("the lowest row") << 1.0 << false;
  }
  void everyEntryOfTheCardsIsInReach() {
    QFETCH(double, rowAt);
    QFETCH(bool, tallerThanEitherRoom);
    QStringList titles;
    for (int i = 1; i <= 20; ++i) titles.append(songName(i));
    test::TempAppEnv env;
    storeSongs(env.folders(), titles);
    WindowSession s(env.folders());
    s.window().resize(1100, 760);
    QTRY_COMPARE(s.window().height(), 760);
    QQuickItem* list = waitForItem(s, "trackList");
    QVERIFY(list);
    QTRY_VERIFY_WITH_TIMEOUT(rowTitled(s, songName(1)) != nullptr, 10000);
    waitUntilStill(s, list);

    QQuickItem* row = rowNearest(s, list, rowAt * s.window().height());
    QVERIFY(row);
    const QString title = shownTitle(row);
    QQuickItem* more = childNamed(row, "trackMoreButton");
    QVERIFY(more);
    s.clickWhenStill(more);
    QQuickItem* remove = waitForItem(s, "trackAction7");  // Delete, the last entry
    QVERIFY(remove);
    s.waitUntilStill(remove);

    int entries = 0;
    for (int value = 0; value <= 7; ++value) {
      QQuickItem* entry = s.find(QStringLiteral("trackAction%1").arg(value));
      if (!entry) continue;
      ++entries;
      const QRectF place = sceneRect(entry), area = visibleArea(s, entry);
      QVERIFY2(area.contains(place), qPrintable(QStringLiteral("entry %1 at %2..%3 of a visible %4..%5")
                                                    .arg(value)
                                                    .arg(place.top())
                                                    .arg(place.bottom())
                                                    .arg(area.top())
                                                    .arg(area.bottom())));
    }
    QVERIFY2(entries >= 5, qPrintable(QString::number(entries) + " entries"));
    // Where the cards are taller than the room on either side of the button, they cover it.
    const QRectF cards = visibleArea(s, remove), button = sceneRect(more);
    const double roomAbove = button.top() - 12 - 8,
                 roomBelow = s.window().height() - button.bottom() - 12 - 8;
    QCOMPARE(cards.height() > std::max(roomAbove, roomBelow), tallerThanEitherRoom);
    QCOMPARE(cards.intersects(button), tallerThanEitherRoom);

    // Delete answers a click: it asks, and Cancel keeps the track.
    s.click(remove);
    QQuickItem* cancel = nullptr;
    QTRY_VERIFY((cancel = s.typed("AlertButton", "label", qlm::tr("Cancel"))) != nullptr);
    QTRY_VERIFY(showsText(s, qlm::tr("Are you sure?")));
    s.clickWhenStill(cancel);
    QTRY_VERIFY(s.typed("AlertButton", "label", qlm::tr("Cancel")) == nullptr);
    QVERIFY(rowTitled(s, title) != nullptr);
  }
};

QTEST_MAIN(TrackMenuJourney)
#include "track_menu_journey_test.moc"
