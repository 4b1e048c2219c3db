// Dragging a row to a new place in a playlist and in the queue: while it is held, the rows between
// its place and where it would land stand aside by one row, and the held row is drawn opaque over
// what it passes (the same picture over a row as over the room left for it); let go, it lands
// there. Any warning fails the journey.

#include <QtTest>

#include "core/l10n/tr.h"
#include "journey.h"
#include "stored_library.h"
#include "support/temp_app_env.h"
#include "track_list_sight.h"

using namespace qlm;
using namespace qlm::test;

namespace {

// A row held at `pitch` and a half below its place covers half of the row that stood aside and
// half of the room left for it; held two rows down it covers only that room. Opaque, it looks the
// same in both places. The held row's picture is taken where `held` (its moving part) stands, less
// its top and bottom pixel rows, which it only partly covers and which blend with what lies under.
void expectOpaqueWhileHeld(WindowSession& s, QQuickItem* held, QPoint pointer, double pitch) {
  const int halfway = int(std::ceil(1.5 * pitch)), twoRows = int(2 * pitch);
  QVERIFY2(twoRows == 2 * pitch, "two rows down must be a whole pixel offset");
  moveHeld(s, pointer, pointer + QPoint(0, halfway));
  s.waitUntilStill(held);
  const QImage overARow = pictureOf(s, sceneRect(held).adjusted(0, 1, 0, -1));
  moveHeld(s, pointer + QPoint(0, halfway), pointer + QPoint(0, twoRows));
  s.waitUntilStill(held);
  const QImage overTheRoom = pictureOf(s, sceneRect(held).adjusted(0, 1, 0, -1));
  QVERIFY2(samePicture(overARow, overTheRoom), "the held row shows what lies under it");
}

QStringList queueTitles(WindowSession& s, int count) {
  QStringList titles;
  for (int i = 0; i < count; ++i) {
    QQuickItem* row = s.find(QStringLiteral("queueRow%1").arg(i));
    titles.append(row ? textIn(row) : QString());
  }
  return titles;
}

}  // namespace

class RowReorderJourney : public QObject {
  Q_OBJECT

  test::TempAppEnv env_;

 private slots:
  void init() { test::failOnAnyWarning(); }

  void heldRowsMakeRoomAndLandWhereLetGo() {
    storeSongs(env_.folders(), numberedSongs(6));
    storePlaylist(env_.folders(), "road-trip", "Road trip",
                  {"track-1", "track-2", "track-3", "track-4", "track-5", "track-6"});
    storePreference(env_.folders(), "sort_field_playlist", QJsonObject{{"text", "custom"}});
    WindowSession s(env_.folders());
    const test::LibraryFile library(env_.folders());

    QQuickItem* section = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((section = s.typed("SidebarItem", "label", qlm::tr("Playlist"))) != nullptr,
                             10000);
    s.clickWhenStill(section);
    test::clickOn(s, "playlistRow");
    QTRY_VERIFY_WITH_TIMEOUT(rowTitled(s, numberedSong(6)) != nullptr, 10000);
    QQuickItem* list = test::waitForItem(s, "trackList");
    waitUntilStill(s, list);

    // "Song 01" held past two rows: "Song 02" and "Song 03" move up into its place and the next.
    QQuickItem* first = rowTitled(s, numberedSong(1));
    const double firstTop = sceneRect(first).top(),
                 secondTop = sceneRect(rowTitled(s, numberedSong(2))).top();
    const double fourthTop = sceneRect(rowTitled(s, numberedSong(4))).top();
    const QPoint pointer = first->mapToScene(QPointF(first->width() * 0.3, first->height() / 2)).toPoint();
    QTest::mousePress(&s.window(), Qt::LeftButton, {}, pointer);
    expectOpaqueWhileHeld(s, first, pointer, kListRowPitch);
    QTRY_COMPARE(sceneRect(rowTitled(s, numberedSong(2))).top(), firstTop);
    QCOMPARE(sceneRect(rowTitled(s, numberedSong(3))).top(), secondTop);
    QCOMPARE(sceneRect(rowTitled(s, numberedSong(4))).top(), fourthTop);
    QTest::mouseRelease(&s.window(), Qt::LeftButton, {}, pointer + QPoint(0, int(2 * kListRowPitch)), 16);
    const QString order = QStringLiteral(
        "SELECT t.title FROM PlaylistEntry e JOIN Track t ON t.id = e.trackId "
        "WHERE e.playlistId = 'road-trip' ORDER BY e.sortOrder");
    QTRY_COMPARE_WITH_TIMEOUT(
        library.column(order).mid(0, 4),
        QVariantList({numberedSong(2), numberedSong(3), numberedSong(1), numberedSong(4)}), 5000);
    waitUntilStill(s, list);
    QVERIFY2(
        sightLine(s, list).startsWith(
            QStringList({numberedSong(2), numberedSong(3), numberedSong(1), numberedSong(4)}).join(", ")),
        qPrintable("in sight: " + sightLine(s, list)));

    // The playlist plays from its first row; in the queue, "Song 05" (the fifth row) held past the
    // last row lands at the end, and the last one moves up into its place.
    s.clickWhenStill(rowTitled(s, numberedSong(2)));
    s.clickWhenStill(test::waitForItem(s, "miniPlayer"));
    test::clickOn(s, "queueButton");
    QVERIFY(test::waitForItem(s, "queuePanel"));
    QTRY_COMPARE(queueTitles(s, 6), QStringList({numberedSong(2), numberedSong(3), numberedSong(1),
                                                 numberedSong(4), numberedSong(5), numberedSong(6)}));
    QQuickItem* fourth = s.find("queueRow3");
    QQuickItem* handle = childNamed(fourth, "queueRowHandle");
    QQuickItem* body = childNamed(fourth, "queueRowBody");
    QVERIFY(handle && body);
    s.waitUntilStill(handle);
    const double pitch = sceneRect(s.find("queueRow1")).top() - sceneRect(s.find("queueRow0")).top();
    const double fifthTop = sceneRect(s.find("queueRow4")).top(),
                 sixthTop = sceneRect(s.find("queueRow5")).top();
    const QPoint grip = sceneRect(handle).center().toPoint();
    QTest::mousePress(&s.window(), Qt::LeftButton, {}, grip);
    expectOpaqueWhileHeld(s, body, grip, pitch);
    QTRY_COMPARE(sceneRect(s.find("queueRow4")).top(), fifthTop - pitch);
    QCOMPARE(sceneRect(s.find("queueRow5")).top(), sixthTop - pitch);
    QTest::mouseRelease(&s.window(), Qt::LeftButton, {}, grip + QPoint(0, int(2 * pitch)), 16);
    QTRY_COMPARE(queueTitles(s, 6), QStringList({numberedSong(2), numberedSong(3), numberedSong(1),
                                                 numberedSong(5), numberedSong(6), numberedSong(4)}));
  }
};

QTEST_MAIN(RowReorderJourney)
#include "row_reorder_journey_test.moc"
