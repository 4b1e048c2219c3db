/*
 * Runs a track repository against a fresh temporary library in each test. Tracks go in through the
 * fixture or the raw insert query, the repository changes them, and the outcome is read back
 * through its live lists, through byId, or through the query functions for playlists, events and
 * play stats. Those queries use the same connection as the repository, so they see its writes
 * directly. Expected values lean on what givenTrack fills in, such as a duration of 1000 and a
 * path made from the id.
 */
#include <QtTest>

#include "core/db/library_event_queries.h"
#include "core/db/play_stat_queries.h"
#include "core/db/playlist_queries.h"
#include "core/db/track_queries.h"
#include "core/db/track_repository.h"
#include "support/library_fixture.h"

using namespace qlm;
using qlm::test::idsOf;

namespace {

// Gives the order numbers in the sequence of ids, unsorted, so a caller sees which track holds
// which number. Each id must be in the library, because the result of byId is dereferenced without
// a check.
QList<qint64> favoriteOrders(TrackRepository& repo, const QStringList& ids) {
  QList<qint64> orders;
  for (const QString& id : ids) orders << repo.byId(id)->favoriteOrder;
  return orders;
}

}  // namespace

class TrackRepositoryTest : public QObject {
  Q_OBJECT
 private slots:
  void providerBuildsOverTheOpenDatabase() {
    test::TempLibrary lib;
    ProviderContainer c;
    // The repository has to be built over this very database: the track is added to lib.db
    // directly and then looked up through the provider.
    c.override(realmProvider, lib.db);
    test::addTrack(*lib.db, test::givenTrack("a"));
    QVERIFY(c.read(trackRepositoryProvider).byId("a"));
    // Pins the field list, so listing one more Track field means changing this number.
    // lastPlayedProgress is a Track field that stays out of the list.
    QCOMPARE(TrackRepository::listedFields().size(), 18);
    QVERIFY(!TrackRepository::listedFields().contains("lastPlayedProgress"));
    QCOMPARE(TrackRepository::listedFields().first(), QStringLiteral("id"));
  }

  void liveListsFollowTheirQueries() {
    test::TempLibrary lib;
    TrackRepository repo(*lib.db);
    // The three lists are fetched while the library is still empty and are not fetched again, so
    // their later contents show that they update themselves.
    auto all = repo.all();
    auto recent = repo.recentlyAdded();
    auto favorites = repo.favorites();
    test::addTrack(*lib.db, test::givenTrack("b", "Beta", 20));
    test::addTrack(*lib.db, test::givenTrack("a", "Alpha", 10));
    test::addTrack(*lib.db, test::givenTrack("c", "Alpha", 30));  // same title: insertion order
    QCOMPARE(idsOf(*all), (QStringList{"a", "c", "b"}));
    // Newest first by the third argument of givenTrack: 30, 20, 10.
    QCOMPARE(idsOf(*recent), (QStringList{"c", "b", "a"}));
    QCOMPARE(favorites->size(), 0);
    repo.toggleFavorite("b");
    QCOMPARE(idsOf(*favorites), (QStringList{"b"}));
    repo.deleteTracks({"a"});
    QCOMPARE(idsOf(*all), (QStringList{"c", "b"}));
  }

  // What the duration prober measures: recentlyAdded filtered, found without sorting the library.
  void recentWithoutDurationIsRecentlyAddedsUnmeasuredTracks() {
    test::TempLibrary lib;
    TrackRepository repo(*lib.db);
    // Called only inside a write opened by the test, so a whole batch of rows goes in under one
    // write.
    const auto add = [&](const QString& id, qint64 addedAt, qint64 durationMs, bool missing = false) {
      Track t = test::givenTrack(id, id);
      t.addedAt = addedAt;
      t.durationMs = durationMs;
      t.isMissing = missing;
      track_queries::insert(lib.db->connection(), t);
    };
    lib.db->write("seed", [&] {
      add("old", 10, 0);
      add("tie-first", 20, 0);
      add("measured", 20, 1000);
      add("tie-second", 20, -1);
      add("missing", 30, 0, true);
      add("newest", 40, 0);
    });
    // Added at 40, 20, 20 and 10, with the tie in insertion order. A duration of -1 counts as
    // unmeasured just like 0, while a missing file is left out although it is the newest but one.
    QCOMPARE(repo.recentWithoutDuration(), (QStringList{"newest", "tie-first", "tie-second", "old"}));
    // Beyond the newest 100 000, a track is not listed, so not measured either.
    lib.db->write("many", [&] {
      // Added at 100 and up, these rows are all newer than the seeded ones at 10 to 40 and fill
      // the list alone. Only n5 has no duration.
      for (int i = 0; i < 100'000; ++i) add(QString("n%1").arg(i), 100 + i, i == 5 ? 0 : 200);
    });
    QCOMPARE(repo.recentWithoutDuration(), QStringList{"n5"});
    const auto recent = repo.recentlyAdded();
    // The oldest track listed is n0, added at 100, so the cut falls right below it.
    QCOMPARE(recent->at(recent->size() - 1).id, QString("n0"));
  }

  void fileInUseComparesStoredPathsExactly() {
    test::TempLibrary lib;
    TrackRepository repo(*lib.db);
    Track t = test::givenTrack("a");
    t.filePath = "/songs/Song.mp3";
    test::addTrack(*lib.db, t);
    QVERIFY(repo.fileInUse("/songs/Song.mp3"));
    QVERIFY(!repo.fileInUse("/songs/song.mp3"));  // another file on Linux
    // A trailing space is part of the name and is not trimmed.
    QVERIFY(!repo.fileInUse("/songs/Song.mp3 "));
  }

  void togglingTwiceLeavesOrderZeroAndShiftsOthersOnce() {
    test::TempLibrary lib;
    TrackRepository repo(*lib.db);
    for (const char* id : {"a", "b", "c"}) test::addTrack(*lib.db, test::givenTrack(id));
    repo.toggleFavorite("a");
    repo.toggleFavorite("b");
    // A new favourite takes order 0 and pushes the earlier ones up by one, so a goes from 0 to 1.
    QCOMPARE(favoriteOrders(repo, {"a", "b"}), (QList<qint64>{1, 0}));
    repo.toggleFavorite("c");
    QCOMPARE(favoriteOrders(repo, {"a", "b", "c"}), (QList<qint64>{2, 1, 0}));
    repo.toggleFavorite("c");
    QCOMPARE(repo.byId("c")->isFavorite, false);
    // Taking c out does not close the gap: b stays at 1 and a at 2, and the list needs only their
    // relative order. c also reads 0, so the number alone does not tell whether a track is a
    // favourite.
    QCOMPARE(favoriteOrders(repo, {"a", "b", "c"}), (QList<qint64>{2, 1, 0}));
    QCOMPARE(idsOf(*repo.favorites()), (QStringList{"b", "a"}));
  }

  void moveFavoriteClampsTargetAndIgnoresBadSource_data() {
    // Both from and to are positions in the starting list c, b, a.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("order");
    // c leaves position 0 and the target 99 is cut down to the end, which gives b, a, c.
    QTest::newRow("first to beyond end") << 0 << 99 << QStringList{"b", "a", "c"};
    QTest::newRow("last to front") << 2 << 0 << QStringList{"a", "c", "b"};
    QTest::newRow("negative target") << 1 << -5 << QStringList{"b", "c", "a"};
    // Three favourites have positions 0 to 2, so 3 is the first source that is ignored.
    QTest::newRow("source beyond end") << 3 << 0 << QStringList{"c", "b", "a"};
    QTest::newRow("negative source") << -1 << 0 << QStringList{"c", "b", "a"};
  }

  void moveFavoriteClampsTargetAndIgnoresBadSource() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, order);
    test::TempLibrary lib;
    TrackRepository repo(*lib.db);
    for (const char* id : {"a", "b", "c"}) {
      test::addTrack(*lib.db, test::givenTrack(id));
      repo.toggleFavorite(id);  // favourites now c, b, a
    }
    repo.moveFavorite(from, to);
    QCOMPARE(idsOf(*repo.favorites()), order);
    // An accepted move leaves the orders running 0, 1, 2 down the new list, also when the target
    // was clamped.
    if (from >= 0 && from < 3) QCOMPARE(favoriteOrders(repo, order), (QList<qint64>{0, 1, 2}));
  }

  void deleteTracksSkipsUnknownIdsAndRecordsOneEvent() {
    test::TempLibrary lib;
    TrackRepository repo(*lib.db);
    Track a = test::givenTrack("a");
    a.artworkId = "art-a";
    test::addTrack(*lib.db, a);
    test::addTrack(*lib.db, test::givenTrack("b"));
    lib.db->write("entries", [&] {
      playlist_queries::insertEntry(lib.db->connection(), {"e1", "p", "a", 0});
      playlist_queries::insertEntry(lib.db->connection(), {"e2", "p", "b", 1});
    });

    // The unknown zz and the second b are passed over, and the rest comes back in the order asked
    // for, b before a.
    const auto deleted = repo.deleteTracks({"zz", "b", "a", "b"});
    QCOMPARE(deleted, (QList<DeletedTrack>{{"", "/songs/b.mp3"}, {"art-a", "/songs/a.mp3"}}));
    QVERIFY(!repo.byId("a") && !repo.byId("b"));
    // A track's playlist entries go with it, or p would point at tracks that no longer exist.
    QVERIFY(playlist_queries::entriesOf(lib.db->connection(), "p").isEmpty());
    const auto events = library_event_queries::since(lib.db->connection(), 0);
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].kind, QStringLiteral("remove"));
    // The event counts the tracks really removed, 2, not the four ids passed in.
    QCOMPARE(events[0].count, 2);

    // A call that removes nothing records no event either.
    QVERIFY(repo.deleteTracks({"zz", "yy"}).isEmpty());
    QCOMPARE(library_event_queries::since(lib.db->connection(), 0).size(), 1);
  }

  void recordPlayCountsEvenAtPositionZero_data() {
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("played");
    QTest::newRow("zero") << 0.0 << 0.0;
    QTest::newRow("forward") << 42.5 << 42.5;
    // The play runs from 0 to -3; endSec keeps the sign, but the time played is the distance, 3.
    QTest::newRow("negative") << -3.0 << 3.0;
  }

  void recordPlayCountsEvenAtPositionZero() {
    QFETCH(double, position);
    QFETCH(double, played);
    test::TempLibrary lib;
    TrackRepository repo(*lib.db);
    test::addTrack(*lib.db, test::givenTrack("a"));
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    repo.recordPlay("a", position);
    // An unknown id must neither throw nor leave a stat row.
    repo.recordPlay("missing", position);
    const Track t = *repo.byId("a");
    QCOMPARE(t.playCount, 1);
    QVERIFY(t.lastPlayedAt >= before);
    const auto stats = play_stat_queries::ofTrack(lib.db->connection(), "a");
    QCOMPARE(stats.size(), 1);
    QCOMPARE(stats[0].playedAt, t.lastPlayedAt);
    QCOMPARE(stats[0].startSec, 0.0);
    QCOMPARE(stats[0].endSec, position);
    QCOMPARE(stats[0].playedSec, played);
    // playedSince is not bound to one track, so a row left by the unknown id would make this 2.
    QCOMPARE(play_stat_queries::playedSince(lib.db->connection(), 0).size(), 1);
  }

  void updateDurationNeedsAPositiveValue() {
    test::TempLibrary lib;
    TrackRepository repo(*lib.db);
    test::addTrack(*lib.db, test::givenTrack("a"));
    repo.updateDuration("a", 0);
    repo.updateDuration("a", -5);
    // Zero and negative values leave the 1000 from givenTrack in place.
    QCOMPARE(repo.byId("a")->durationMs, 1000);
    repo.updateDuration("a", 2500);
    QCOMPARE(repo.byId("a")->durationMs, 2500);
    repo.updateDuration("missing", 2500);
  }

  void saveProgressKeepsEverythingElse() {
    test::TempLibrary lib;
    TrackRepository repo(*lib.db);
    test::addTrack(*lib.db, test::givenTrack("a"));
    // Copied before the save and then changed in one field, so comparing whole tracks catches any
    // other field that the save touches.
    Track expected = *repo.byId("a");
    repo.saveProgress("a", 61.5);
    expected.lastPlayedProgress = 61.5;
    QCOMPARE(*repo.byId("a"), expected);
  }
};

QTEST_GUILESS_MAIN(TrackRepositoryTest)
#include "track_repository_test.moc"
