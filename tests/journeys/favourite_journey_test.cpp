// Favourites. Marking one from a track's menu in the Tracks list while another program holds the
// library's write lock cannot be saved: the user is told so, and the track stays as it was, on
// disk and in its menu; once the lock is gone the same choice marks it. In the favourites' own
// order a dragged row lands where it is let go, also after a row left above those in sight. Any
// other warning fails the journey.

#include <sqlite3.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "core/db/library_database.h"
#include "core/db/track_queries.h"
#include "core/l10n/tr.h"
#include "core/prefs/preference_store.h"
#include "journey.h"
#include "support/audio_fixtures.h"
#include "support/temp_app_env.h"
#include "track_list_sight.h"

using namespace qlm;
using namespace qlm::test;

namespace {

const QString kFavouriteEntry = QStringLiteral("trackAction3");  // the menu's favourite action

QString songName(int i) { return QStringLiteral("Song %1").arg(i, 2, 10, QLatin1Char('0')); }

// "Song 01" .. `count` songs of one tone (hard links: one encoding), the first `favourites` of
// them favourites in that order.
void makeLibrary(const AppFolders& folders, int count, int favourites) {
  const QString songs = folders.localDataDir() + "/songs";
  QVERIFY(QDir().mkpath(songs));
  const QString first = songs + "/" + songName(1) + ".mp3";
  QVERIFY(test::makeAudioFile(first, 30));
  for (int i = 2; i <= count; ++i) {
    const QString song = songs + "/" + songName(i) + ".mp3";
    QCOMPARE(::link(QFile::encodeName(first).constData(), QFile::encodeName(song).constData()), 0);
  }
  auto db = openAppRealm(folders.supportDir());
  db->write(QStringLiteral("test library"), [&] {
    for (int i = 1; i <= count; ++i) {
      Track t;
      t.id = QStringLiteral("track-%1").arg(i);
      t.title = songName(i);
      t.artist = "Mira Solenne";
      t.filePath = "/songs/" + t.title + ".mp3";
      t.durationMs = 30'000;
      t.isFavorite = i <= favourites;
      t.favoriteOrder = i - 1;
      track_queries::insert(db->connection(), t);
    }
  });
}

// The favourites list shows its own order, as chosen in an earlier session.
void storeFavouritesInTheirOwnOrder(const AppFolders& folders) {
  QDir().mkpath(folders.supportDir());
  QFile file(PreferenceStore::filePathIn(folders.supportDir()));
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(QJsonDocument(QJsonObject{{"sort_field_favorites", QJsonObject{{"text", "custom"}}}}).toJson());
}

// Presses the row, drags it `dy` pixels down (up when negative) in small steps, and lets it go.
void dragRow(WindowSession& s, QQuickItem* row, double dy) {
  const QPoint from = row->mapToScene(QPointF(row->width() * 0.3, row->height() / 2)).toPoint();
  const QPoint to = from + QPoint(0, int(std::lround(dy)));
  QTest::mousePress(&s.window(), Qt::LeftButton, {}, from);
  moveHeld(s, from, to);
  QTest::mouseRelease(&s.window(), Qt::LeftButton, {}, to, 16);
}

// Opens the cards of the first row's "More" button and chooses the favourite entry, whose label
// must read `label`.
void chooseFavouriteOfFirstRow(WindowSession& s, const QString& label) {
  QTRY_VERIFY_WITH_TIMEOUT(s.row(0) != nullptr, 10000);
  QQuickItem* more = childNamed(s.row(0), "trackMoreButton");
  QVERIFY(more);
  s.clickWhenStill(more);
  QQuickItem* entry = test::waitForItem(s, kFavouriteEntry);
  QVERIFY(entry);
  QTRY_VERIFY2(textIn(entry) == label, qPrintable("the favourite entry reads " + textIn(entry)));
  s.clickWhenStill(entry);
  QTRY_VERIFY(s.find(kFavouriteEntry) == nullptr);
}

}  // namespace

class FavouriteJourney : public QObject {
  Q_OBJECT

 private slots:
  void init() { test::failOnAnyWarning(); }

  void aRefusedMarkIsShownAndKeptOff() {
    test::TempAppEnv env;
    makeLibrary(env.folders(), 2, 0);
    WindowSession s(env.folders());
    const test::LibraryFile library(env.folders());
    const QString favourite = QStringLiteral("SELECT isFavorite FROM Track WHERE id = 'track-1'");

    // Once the window shows the library, another program takes its write lock.
    QTRY_VERIFY_WITH_TIMEOUT(s.row(0) != nullptr, 10000);
    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(qPrintable(env.folders().supportDir() + "/db/library.sqlite"), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^library: mark a favourite failed: .*locked"));
    chooseFavouriteOfFirstRow(s, qlm::tr("Add to favorite"));
    QTRY_VERIFY_WITH_TIMEOUT(test::showsText(s, qlm::tr("The library could not be saved")), 15000);
    QVERIFY(!test::showsText(s, qlm::tr("Added to favorite")));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QCOMPARE(library.scalar(favourite).toInt(), 0);

    // With the lock gone, the same choice, still offered as adding, marks the track.
    chooseFavouriteOfFirstRow(s, qlm::tr("Add to favorite"));
    QTRY_VERIFY_WITH_TIMEOUT(test::showsText(s, qlm::tr("Added to favorite")), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(library.scalar(favourite).toInt(), 1, 5000);
  }

  // The favourites in their own order, scrolled to the end while the first one plays; its heart
  // is taken off on the now-playing screen, so a row leaves above the rows in sight. The last row,
  // dragged one place up, then lands one place up.
  void aDraggedFavouriteLandsWhereItIsLetGoAfterOneLeftAbove() {
    test::TempAppEnv env;
    makeLibrary(env.folders(), 20, 20);
    storeFavouritesInTheirOwnOrder(env.folders());
    WindowSession s(env.folders());
    const test::LibraryFile library(env.folders());
    QQuickItem* playlists = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((playlists = s.typed("SidebarItem", "label", qlm::tr("Playlist"))) != nullptr,
                             10000);
    s.clickWhenStill(playlists);
    QQuickItem* favourites = test::waitForItem(s, "favoriteRow", 20000);
    QVERIFY(favourites);
    s.clickWhenStill(favourites);
    QTRY_VERIFY_WITH_TIMEOUT(rowTitled(s, songName(1)) != nullptr, 10000);
    QQuickItem* list = test::waitForItem(s, "trackList");
    QVERIFY(list);
    s.clickWhenStill(rowTitled(s, songName(1)));
    QTRY_VERIFY_WITH_TIMEOUT(test::playbackLog(env.folders()).contains("open " + songName(1) + ".mp3"), 5000);

    wheelUntilShown(s, list, songName(20), -1);
    s.click(test::waitForItem(s, "miniPlayer"), 0.2);
    test::clickOn(s, "favoriteButton");
    QTRY_VERIFY_WITH_TIMEOUT(test::showsText(s, qlm::tr("Removed from favorite")), 5000);
    test::pressKey(s, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(s.find("favoriteButton") == nullptr, 5000);
    waitUntilStill(s, list);
    QVERIFY2(rowTitled(s, songName(1)) == nullptr, qPrintable("in sight: " + sightLine(s, list)));
    QVERIFY2(whollyInside(rowTitled(s, songName(20)), list), qPrintable("in sight: " + sightLine(s, list)));

    dragRow(s, rowTitled(s, songName(20)), -(kListRowPitch + 1));
    const QString order =
        QStringLiteral("SELECT title FROM Track WHERE isFavorite = 1 ORDER BY favoriteOrder");
    QTRY_COMPARE_WITH_TIMEOUT(library.column(order).mid(16),
                              QVariantList({songName(18), songName(20), songName(19)}), 5000);
    waitUntilStill(s, list);
    QVERIFY2(sightLine(s, list).endsWith(songName(18) + ", " + songName(20) + ", " + songName(19)),
             qPrintable("in sight: " + sightLine(s, list)));
  }
};

QTEST_MAIN(FavouriteJourney)
#include "favourite_journey_test.moc"
