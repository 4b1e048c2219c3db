/*
 * Checks how writes to the library reach the live track lists and the listeners of its change hub.
 * The tests write through the repository, a fixture helper or plain SQL, then count signals or
 * compare a list with what the table gives. A list can be read straight after a commit, but its
 * signals wait for the next processEvents call, so a count taken before that is still 0.
 */
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include "core/db/track_queries.h"
#include "core/db/track_repository.h"
#include "support/library_fixture.h"

using namespace qlm;

// Notifications are coalesced per event-loop turn: everything below writes without returning to
// the loop, then lets it run once.
class ChangeHubTest : public QObject {
  Q_OBJECT
 private slots:
  void manyCommitsInOneTurnGiveOneNotification() {
    test::TempLibrary lib;
    // What is measured is the notification, not the disk: skip the sync of each commit.
    lib.db->connection().exec("PRAGMA synchronous = NORMAL");
    TrackRepository repo(*lib.db);
    auto all = repo.all();
    QSignalSpy hub(&lib.db->hub(), &ChangeHub::changed);
    QSignalSpy lists(all.get(), &LiveTrackResults::listChanged);
    for (int i = 0; i < 10000; ++i) test::addTrack(*lib.db, test::givenTrack(QString::number(i)));
    QCOMPARE(all->size(), 10000);  // live results are exact before the notification
    QCOMPARE(hub.count(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(hub.count(), 1);
    QCOMPARE(lists.count(), 1);
    const auto changes = hub.first().first().value<LibraryChanges>();
    QCOMPARE(changes.ids(RecordType::Track).size(), 10000);
    QVERIFY(!changes.touches(RecordType::Playlist));
    // A second turn shows that the first left nothing queued.
    QCoreApplication::processEvents();
    QCOMPARE(hub.count(), 1);
  }

  void savingProgressIsQuietForTrackLists() {
    test::TempLibrary lib;
    lib.db->connection().exec("PRAGMA synchronous = NORMAL");
    TrackRepository repo(*lib.db);
    test::addTrack(*lib.db, test::givenTrack("a"));
    auto all = repo.all();
    // Delivers the notification of the insert above, so that what is counted below comes from the
    // progress alone.
    QCoreApplication::processEvents();
    int listNotes = 0;
    repo.listChanges(*all, this, [&] { ++listNotes; });
    QSignalSpy any(all.get(), &LiveTrackResults::changed);
    for (int i = 1; i <= 1000; ++i) {
      repo.saveProgress("a", i * 0.5);
      // Ten turns for 1000 saves, at i = 100, 200 and so on, give a list notification ten chances
      // to show. The last save stores 1000 * 0.5 = 500.
      if (i % 100 == 0) QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    QCOMPARE(listNotes, 0);
    QVERIFY(any.count() > 0);  // the results themselves did change
    QCOMPARE(all->at(0).lastPlayedProgress, 500.0);

    repo.toggleFavorite("a");
    QCoreApplication::processEvents();
    QCOMPARE(listNotes, 1);
  }

  void listsHearOnlyOfTheirOwnTracks() {
    test::TempLibrary lib;
    TrackRepository repo(*lib.db);
    test::addTrack(*lib.db, test::givenTrack("a"));
    auto favorites = repo.favorites();
    QCoreApplication::processEvents();
    QSignalSpy spy(favorites.get(), &LiveTrackResults::listChanged);
    repo.updateDuration("a", 5000);  // not a favourite: not this list's business
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 0);
    repo.toggleFavorite("a");  // enters
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 1);
    repo.toggleFavorite("a");  // leaves
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(favorites->size(), 0);
  }

  void rolledBackWritesNotifyNothing() {
    test::TempLibrary lib;
    QSignalSpy hub(&lib.db->hub(), &ChangeHub::changed);
    try {
      // The insert has already run when the exception leaves write(), so the row existed inside
      // the transaction and must be forgotten with it.
      lib.db->write("fail", [&] {
        track_queries::insert(lib.db->connection(), test::givenTrack("a"));
        throw DbError("stop", 1);
      });
    } catch (const DbError&) {
    }
    QCoreApplication::processEvents();
    QCOMPARE(hub.count(), 0);
  }

  // Random writes, read back at random moments, against the order SQLite itself gives.
  void liveListsMatchTheTableAfterRandomWrites() {
    test::TempLibrary lib;
    lib.db->connection().exec("PRAGMA synchronous = NORMAL");
    TrackRepository repo(*lib.db);
    auto all = repo.all();
    auto favorites = repo.favorites();
    // A fixed seed gives the same writes on each run, so a failure can be repeated.
    QRandomGenerator random(7);
    auto expected = [&](const char* sql) {
      QStringList ids;
      Cursor cursor = lib.db->connection().query(sql);
      while (cursor.next()) ids << cursor.text(0);
      return ids;
    };
    int next = 0;
    for (int step = 0; step < 400; ++step) {
      // Ids run from 0 to next, and next itself is not inserted yet, so some writes aim at a track
      // that is absent or already deleted. On the first step the id can only be 0, in an empty
      // table.
      const QString id = QString::number(random.bounded(next + 1));
      switch (random.bounded(4)) {
        case 0:  // a batch, sometimes big enough to re-sort
          lib.db->write("batch", [&] {
            // Adds 1 to 99 tracks with titles from only 50 values: many titles tie, and the row
            // number has to decide their order. next never goes back, so no id is used twice.
            for (int n = random.bounded(1, 100); n > 0; --n, ++next)
              track_queries::insert(
                  lib.db->connection(),
                  test::givenTrack(QString::number(next), QString::number(random.bounded(50))));
          });
          break;
        case 1:
          lib.db->write("rename", [&] {
            lib.db->connection().execute("UPDATE Track SET title = ? WHERE id = ?",
                                         QString::number(random.bounded(50)), id);
          });
          break;
        case 2:
          repo.toggleFavorite(id);
          break;
        case 3:
          repo.deleteTracks({id});
          break;
      }
      // About two steps in three go unchecked, so one comparison often covers several writes. No
      // event loop runs here: the lists must be right from the commits alone.
      if (random.bounded(3) == 0) {
        QCOMPARE(test::idsOf(*all), expected("SELECT id FROM Track ORDER BY title, rowid"));
        QCOMPARE(test::idsOf(*favorites),
                 expected("SELECT id FROM Track WHERE isFavorite ORDER BY favoriteOrder, title, rowid"));
      }
    }
  }

  void manyChangesAtOnceKeepTheOrderExact() {
    test::TempLibrary lib;
    TrackRepository repo(*lib.db);
    auto all = repo.all();
    // Titles fall from 999 to 700 as the rows are added, the reverse of the list's order. Track x
    // with title 0 then has to come before them all.
    lib.db->write("import", [&] {
      for (int i = 0; i < 300; ++i)
        track_queries::insert(lib.db->connection(),
                              test::givenTrack(QString::number(i), QString::number(999 - i)));
    });
    for (int i = 0; i < 10; ++i) repo.updateDuration(QString::number(i), 1);  // few single moves
    test::addTrack(*lib.db, test::givenTrack("x", "0"));
    const QList<Track> tracks = all->toList();
    QCOMPARE(tracks.size(), 301);
    QCOMPARE(tracks.first().id, QStringLiteral("x"));
    for (int i = 1; i < tracks.size(); ++i) QVERIFY(tracks[i - 1].title <= tracks[i].title);
    // More changes in one commit than are moved one by one: merged in a single pass.
    lib.db->write("rename many", [&] {
      // The product modulo 1301 scatters the titles, and the padding makes them four digits: row 1
      // gives 7919 % 1301 = 113, stored as 0113. The 1700 tracks added next share 97 titles, so
      // ties are plentiful.
      lib.db->connection().exec("UPDATE Track SET title = substr('000' || (rowid * 7919 % 1301), -4)");
      for (int i = 300; i < 2000; ++i)
        track_queries::insert(lib.db->connection(),
                              test::givenTrack(QString::number(i), QString::number(i % 97)));
    });
    QStringList expected;
    Cursor cursor = lib.db->connection().query("SELECT id FROM Track ORDER BY title, rowid");
    while (cursor.next()) expected << cursor.text(0);
    QCOMPARE(test::idsOf(*all), expected);
  }
};

QTEST_GUILESS_MAIN(ChangeHubTest)
#include "change_hub_test.moc"
