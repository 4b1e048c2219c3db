/*
 * Each test checks the playlist repository against a temporary library database of its own, so no
 * rows pass from one test to the next. Rows get in either through the repository or through
 * addEntry, which sets sort orders by hand to give gaps and duplicates that addTracks would not
 * produce. The results are then read back through the live entries query as track ids and sort
 * orders, so both the sequence and the numbering behind it are checked.
 */
#include <QSignalSpy>
#include <QtTest>

#include "core/db/playlist_queries.h"
#include "core/db/playlist_repository.h"
#include "core/db/record_values.h"
#include "core/db/track_repository.h"
#include "support/library_fixture.h"

using namespace qlm;

namespace {

// The order of the fields matters: both repositories bind to *lib.db while being initialised, so
// lib has to be declared first, and it is then destroyed last.
struct Library {
  test::TempLibrary lib;
  PlaylistRepository playlists{*lib.db};
  TrackRepository tracks{*lib.db};

  // Writes the row directly, past the numbering and the duplicate check of addTracks. Neither the
  // playlist nor the track has to exist.
  void addEntry(const QString& playlistId, const QString& trackId, qint64 order) {
    lib.db->write("entry", [&] {
      playlist_queries::insertEntry(lib.db->connection(), {newRecordId(), playlistId, trackId, order});
    });
  }
  // Gives the ids in the order of the query, by sort order and not by insertion. An entry whose
  // track is gone is still listed.
  QStringList trackIdsOf(const QString& playlistId) {
    QStringList ids;
    const auto entries = playlists.entriesQuery(playlistId);  // outlives the loop over its items
    for (const PlaylistEntry& e : entries->items()) ids << e.trackId;
    return ids;
  }
  QList<qint64> ordersOf(const QString& playlistId) {
    QList<qint64> orders;
    const auto entries = playlists.entriesQuery(playlistId);
    for (const PlaylistEntry& e : entries->items()) orders << e.sortOrder;
    return orders;
  }
};

}  // namespace

class PlaylistRepositoryTest : public QObject {
  Q_OBJECT
 private slots:
  void createdPlaylistIsStoredEditableAndListedNewestFirst() {
    Library l;
    // Taken while there are no playlists, so the size of 2 below also shows that this list follows
    // later writes.
    auto all = l.playlists.all();
    const Playlist older = l.playlists.create("Older");
    // createdAt counts whole seconds, so two playlists made in a row could tie. Setting 5 makes
    // the order certain. The update has no WHERE, so it must run before the newer playlist exists.
    l.lib.db->write("backdate", [&] { l.lib.db->connection().execute("UPDATE Playlist SET createdAt = 5"); });
    const Playlist newer = l.playlists.create("  Newer  ");
    QCOMPARE(l.playlists.byId(newer.id), newer);
    QCOMPARE(newer.name, QStringLiteral("  Newer  "));  // stored as given
    QVERIFY(newer.isEditable);
    // The clock is read after the creation and may have moved on to the next second, hence the 1.
    QVERIFY(newer.createdAt >= QDateTime::currentSecsSinceEpoch() - 1);
    QCOMPARE(all->size(), 2);
    QCOMPARE(all->at(0).id, newer.id);
    QCOMPARE(all->at(1).id, older.id);
  }

  // An unknown id is neither an error nor a reason to create a row.
  void renameAndDeleteIgnoreUnknownIds() {
    Library l;
    const Playlist p = l.playlists.create("Mix");
    l.playlists.rename("nope", "X");
    l.playlists.remove("nope");
    l.playlists.rename(p.id, "Mix 2");
    QCOMPARE(l.playlists.byId(p.id)->name, QStringLiteral("Mix 2"));
    QVERIFY(!l.playlists.byId("nope"));
  }

  // The same track sits in two playlists, so a removal that went by track instead of by playlist
  // would empty the other one too.
  void deleteRemovesEntriesButKeepsTracks() {
    Library l;
    test::addTrack(*l.lib.db, test::givenTrack("a"));
    const Playlist p = l.playlists.create("Mix");
    const Playlist other = l.playlists.create("Other");
    l.playlists.addTracks(p.id, {"a"});
    l.playlists.addTracks(other.id, {"a"});
    l.playlists.remove(p.id);
    QVERIFY(!l.playlists.byId(p.id));
    QVERIFY(l.trackIdsOf(p.id).isEmpty());
    QCOMPARE(l.trackIdsOf(other.id), QStringList{"a"});
    QVERIFY(l.tracks.byId("a"));
  }

  void addTracksNumbersAfterTheLargestOrder() {
    Library l;
    QCOMPARE(l.playlists.addTracks("p", {"a", "b", "c"}), 3);  // unknown playlist: added all the same
    QCOMPARE(l.ordersOf("p"), (QList<qint64>{0, 1, 2}));
    // Inserted out of order on purpose: the next number is the largest plus one, 7 + 1 = 8, not
    // the entry count (2) and not one past the last row inserted (3).
    l.addEntry("q", "x", 7);
    l.addEntry("q", "y", 2);
    QCOMPARE(l.playlists.addTracks("q", {"z"}), 1);
    QCOMPARE(l.trackIdsOf("q"), (QStringList{"y", "x", "z"}));
    QCOMPARE(l.ordersOf("q"), (QList<qint64>{2, 7, 8}));
  }

  void addTracksSkipsIdsAlreadyThereAndRepeats() {
    Library l;
    l.playlists.addTracks("p", {"b"});
    // "b" is already in the playlist and the second "a" repeats within the call, so one entry is
    // added. The result counts the entries added, not the ids passed.
    QCOMPARE(l.playlists.addTracks("p", {"a", "b", "a"}), 1);
    QCOMPARE(l.trackIdsOf("p"), (QStringList{"b", "a"}));
    QCOMPARE(l.playlists.addTracks("p", {"a"}), 0);
  }

  void moveClampsAndRenumbers_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QList<qint64>>("orders");
    // Target 10 is clamped to the last index, 2, and target -1 in the next row to 0.
    QTest::newRow("beyond end") << 0 << 10 << QStringList{"b", "c", "a"} << QList<qint64>{0, 1, 2};
    QTest::newRow("to front") << 2 << -1 << QStringList{"c", "a", "b"} << QList<qint64>{0, 1, 2};
    // With three entries index 3 names none, so nothing is written and even the gapped orders 4,
    // 9, 20 stay.
    QTest::newRow("source beyond end") << 3 << 0 << QStringList{"a", "b", "c"} << QList<qint64>{4, 9, 20};
  }

  // The starting orders have gaps, so reading back 0, 1, 2 proves that every entry was renumbered,
  // not just the moved one.
  void moveClampsAndRenumbers() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, order);
    QFETCH(QList<qint64>, orders);
    Library l;
    l.addEntry("p", "a", 4);
    l.addEntry("p", "b", 9);
    l.addEntry("p", "c", 20);
    l.playlists.move("p", from, to);
    QCOMPARE(l.trackIdsOf("p"), order);
    QCOMPARE(l.ordersOf("p"), orders);
  }

  // The list the user drags in leaves out entries whose track is gone ("x" here): the shown
  // indexes must still move the dragged track, and the gone entry keeps its place.
  void moveShownMovesTheDraggedTrackPastEntriesOfGoneTracks_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("order");
    // The stored list is a, x, b, c and the shown one a, b, c. Moving down puts the track right
    // after the one shown at the target: a goes behind b, giving x, b, a, c.
    QTest::newRow("down past the gap") << 0 << 1 << QStringList{"x", "b", "a", "c"};
    QTest::newRow("down to the end") << 0 << 2 << QStringList{"x", "b", "c", "a"};
    // Moving up puts the track right before the one shown at the target: b goes ahead of a, and x
    // stays behind a.
    QTest::newRow("up past the gap") << 1 << 0 << QStringList{"b", "a", "x", "c"};
    QTest::newRow("up to the front") << 2 << 0 << QStringList{"c", "a", "x", "b"};
    QTest::newRow("target beyond the end") << 1 << 9 << QStringList{"a", "x", "c", "b"};
    // Index 3 would be c in the stored list of four, but only three are shown, so nothing moves.
    QTest::newRow("source beyond the shown") << 3 << 0 << QStringList{"a", "x", "b", "c"};
  }

  void moveShownMovesTheDraggedTrackPastEntriesOfGoneTracks() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, order);
    Library l;
    for (const char* id : {"a", "b", "c"}) test::addTrack(*l.lib.db, test::givenTrack(id));
    l.addEntry("p", "a", 3);
    l.addEntry("p", "x", 5);
    l.addEntry("p", "b", 8);
    l.addEntry("p", "c", 13);
    l.playlists.moveShown("p", from, to);
    QCOMPARE(l.trackIdsOf("p"), order);
    // The row with from = 3 moves nothing, so renumbering is expected of the other rows only.
    if (from < 3) QCOMPARE(l.ordersOf("p"), (QList<qint64>{0, 1, 2, 3}));
  }

  // The double "a" has to come from addEntry, since addTracks would skip the repeat.
  void removeEntryRemovesEveryEntryOfTheTrackInThatPlaylist() {
    Library l;
    l.addEntry("p", "a", 0);
    l.addEntry("p", "b", 1);
    l.addEntry("p", "a", 2);
    l.addEntry("q", "a", 0);
    l.playlists.removeEntry("p", "a");
    QCOMPARE(l.trackIdsOf("p"), QStringList{"b"});
    QCOMPARE(l.trackIdsOf("q"), QStringList{"a"});
  }

  void tracksOfLeavesOutDeletedTracks() {
    Library l;
    for (const char* id : {"a", "b", "c"}) test::addTrack(*l.lib.db, test::givenTrack(id));
    // Added in the reverse of the order the tracks were created, so the result c, a shows that the
    // playlist's order is kept.
    l.playlists.addTracks("p", {"c", "b", "a"});
    l.lib.db->write("gone", [&] { l.lib.db->connection().execute("DELETE FROM Track WHERE id = 'b'"); });
    QStringList ids;
    for (const Track& t : l.playlists.tracksOf("p")) ids << t.id;
    QCOMPARE(ids, (QStringList{"c", "a"}));
  }

  void liveEntriesFollowWritesAndNotifyOncePerTurn() {
    Library l;
    auto entries = l.playlists.entriesQuery("p");
    QCOMPARE(entries->size(), 0);
    QSignalSpy spy(entries.get(), &LiveResultsBase::changed);
    l.playlists.addTracks("p", {"a"});
    l.playlists.addTracks("p", {"b"});
    // The new size can be read before the event loop runs; only the signal waits for it, which
    // lets two writes share one notification.
    QCOMPARE(entries->size(), 2);
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 1);
    // Writes a playlist but no entry, so the entries query must stay silent.
    l.playlists.create("unrelated");
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 1);
  }

  void providerBuildsOverTheOpenDatabase() {
    Library l;
    ProviderContainer c;
    // The override has to be in place before the read, so that the repository is built over this
    // database. Reading the playlist back through l proves it.
    c.override(realmProvider, l.lib.db);
    const Playlist p = c.read(playlistRepositoryProvider).create("Mix");
    QVERIFY(l.playlists.byId(p.id));
  }
};

QTEST_GUILESS_MAIN(PlaylistRepositoryTest)
#include "playlist_repository_test.moc"
