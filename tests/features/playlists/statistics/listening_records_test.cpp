// The listens and library events of the last 400 days as the statistics hold them, kept up to
// date one changed record at a time, and the week's play counts of the smart lists.

#include <QSignalSpy>
#include <QTest>

#include "core/db/library_event_queries.h"
#include "core/db/play_stat_queries.h"
#include "core/db/record_values.h"
#include "core/db/track_repository.h"
#include "features/playlists/statistics/listening_records.h"
#include "features/playlists/statistics/weekly_plays.h"
#include "support/fake_clock.h"
#include "support/library_fixture.h"

using namespace qlm;
using namespace qlm::test;

namespace {

// Fills a temporary library with listens and library events and checks two readers of it: the
// record lists, which load once from a cut-off and then follow later writes, and the weekly play
// counts built on such a list. Changes to the records are announced on a later turn of the event
// loop, so a test writes first, waits for the changed signal and only then looks at the records.
// The weekly counts also take a clock, which the tests move by hand to let listens age out of the
// seven days without real waiting.
constexpr qint64 kNow = 1'700'000'000;
constexpr qint64 kWeek = 604'800;
constexpr qint64 kDay = 86'400;

// Inserts the row directly, so that a test can choose the id and the time of the listen;
// recordPlay takes only a track and the seconds. Each call is a write of its own.
void addListen(LibraryDatabase& db, const QString& id, const QString& track, qint64 at, double seconds = 10) {
  db.write("add listen", [&] {
    play_stat_queries::insert(db.connection(),
                              PlayStat{.id = id, .trackId = track, .playedAt = at, .playedSec = seconds});
  });
}

// A track without an entry reads as 0 here, so this alone can't tell a missing entry from a stored
// zero.
int playsOf(const WeeklyPlays& weekly, const QString& track) { return weekly.counts().value(track); }

}  // namespace

class ListeningRecordsTest : public QObject {
  Q_OBJECT

 private slots:
  void holdsTheLast400DaysOnly() {
    TempLibrary lib;
    const qint64 cutoff = kNow - kRecentRecordsSeconds;
    // These forty lie one day beyond the 400 days, while the next listen sits exactly on the
    // cut-off and must still be held.
    for (int i = 0; i < 40; ++i) addListen(*lib.db, QString("old%1").arg(i), "old", kNow - 401 * kDay);
    addListen(*lib.db, "edge", "t", cutoff);
    addListen(*lib.db, "recent", "t", kNow - 10);
    const auto records = makePlayRecords(*lib.db, cutoff);
    QCOMPARE(records->records().size(), 2);
    for (const PlayRecord& r : records->records()) QCOMPARE(r.trackId, "t");
  }

  void followsEachNewListenAlone() {
    TempLibrary lib;
    addTrack(*lib.db, givenTrack("t1"));
    // With a cut-off of 0 the test doesn't depend on the time that recordPlay stores.
    const auto records = makePlayRecords(*lib.db, 0);
    QSignalSpy changed(records.get(), &RecentRecordsBase::changed);
    TrackRepository repo(*lib.db);
    repo.recordPlay("t1", 42.5);
    repo.recordPlay("t1", 10);
    QVERIFY(changed.wait());
    QCOMPARE(changed.size(), 1);  // both listens in one turn
    QCOMPARE(records->records().size(), 2);
    double total = 0;
    for (const PlayRecord& r : records->records()) total += r.playedSec;
    QCOMPARE(total, 52.5);

    // Progress saves touch no listen and say nothing.
    repo.saveProgress("t1", 3);
    // Proving that nothing is sent means letting the event loop run for the full 50 ms.
    QVERIFY(!changed.wait(50));
  }

  void aRemovedRecordLeavesAndAReplacedLibraryIsReadAgain() {
    TempLibrary lib;
    for (const char* id : {"a", "b", "c"}) addListen(*lib.db, id, QString("track-") + id, kNow);
    addListen(*lib.db, "old", "track-old", kNow - 3 * kDay);
    // The cut-off is one day back, so the listen of three days ago is left out and three of the
    // four rows remain.
    const auto records = makePlayRecords(*lib.db, kNow - kDay);
    QCOMPARE(records->records().size(), 3);

    QSignalSpy changed(records.get(), &RecentRecordsBase::changed);
    lib.db->write("drop",
                  [&] { lib.db->connection().execute("DELETE FROM PlayStat WHERE id = ?", QString("a")); });
    QVERIFY(changed.wait());
    QStringList tracks;
    for (const PlayRecord& r : records->records()) tracks << r.trackId;
    // Sorted first, so the comparison doesn't depend on the order in which the list holds its
    // records.
    tracks.sort();
    QCOMPARE(tracks, (QStringList{"track-b", "track-c"}));

    // A listen older than the cut-off written later is not taken in.
    addListen(*lib.db, "late-old", "track-x", kNow - 2 * kDay);
    // The listen is two days old against a cut-off of one day: the cut-off holds for later writes
    // as well as for the first reading.
    QVERIFY(!changed.wait(50));
    QCOMPARE(records->records().size(), 2);

    // Another connection rewrites the file: everything is read again.
    {
      // The handle lives in its own block, so it is gone before the first connection is told to
      // reload.
      auto other = openLibraryConnection(appRealmConfig(lib.filePath()));
      other->write("restore", [&] {
        other->execute("DELETE FROM PlayStat");
        play_stat_queries::insert(*other, PlayStat{.id = "r", .trackId = "restored", .playedAt = kNow});
      });
    }
    lib.db->reloadAfterExternalWrite();
    QVERIFY(changed.wait());
    QCOMPARE(records->records().size(), 1);
    QCOMPARE(records->records().first().trackId, "restored");
  }

  void libraryEventsFollowImportsAndRemovals() {
    TempLibrary lib;
    const auto events = makeLibraryEventRecords(*lib.db, 0);
    QSignalSpy changed(events.get(), &RecentRecordsBase::changed);
    addTrack(*lib.db, givenTrack("t1"));
    addTrack(*lib.db, givenTrack("t2"));
    TrackRepository(*lib.db).deleteTracks({"t1", "t2", "nope"});
    QVERIFY(changed.wait());
    // The two added tracks leave no event. The removal leaves a single one for the whole call, and
    // its count is 2 because "nope" names no track in the library.
    QCOMPARE(events->records().size(), 1);
    QCOMPARE(events->records().first().kind, "remove");
    QCOMPARE(events->records().first().count, 2);
  }

  void weeklyPlaysCountTheLastSevenDays() {
    TempLibrary lib;
    // The clock runs in milliseconds while the listens are stamped in seconds, hence the factor of
    // 1000.
    auto clock = std::make_shared<FakeClock>(kNow * 1000);
    addListen(*lib.db, "edge", "a", kNow - kWeek);        // exactly a week ago: counts
    addListen(*lib.db, "before", "b", kNow - kWeek - 1);  // a second earlier: does not
    for (int i = 0; i < 20; ++i) addListen(*lib.db, QString("m%1").arg(i), "b", kNow - 30 * kDay);
    addListen(*lib.db, "twice1", "c", kNow - kDay);
    addListen(*lib.db, "twice2", "c", kNow - 2 * kDay);
    const auto weekly =
        std::make_shared<WeeklyPlays>(makePlayRecords(*lib.db, kNow - kRecentRecordsSeconds),
                                      std::make_shared<StatsClock>(clock, QTimeZone("Europe/Berlin")));
    // Comparing the whole map shows that "b", with 21 listens all older than a week, has no entry
    // at all rather than a zero.
    QCOMPARE(weekly->counts(), (WeeklyPlayCounts{{"a", 1}, {"c", 2}}));
    QCOMPARE(playsOf(*weekly, "b"), 0);
  }

  void theWeekMovesOnWhileNothingIsPlayed() {
    TempLibrary lib;
    auto clock = std::make_shared<FakeClock>(kNow * 1000);
    addListen(*lib.db, "l1", "a", kNow - kWeek + 1800);  // leaves the window in half an hour
    addListen(*lib.db, "l2", "b", kNow - kDay);
    WeeklyPlays weekly(makePlayRecords(*lib.db, 0), std::make_shared<StatsClock>(clock, QTimeZone::utc()));
    QSignalSpy changed(&weekly, &WeeklyPlays::changed);
    QCOMPARE(playsOf(weekly, "a"), 1);

    // One recount interval is an hour, and the listen of "a" passes the week's edge after 1800 s,
    // so this recount drops it. The signal comes during the advance, with no wait needed.
    clock->advance(WeeklyPlays::kRecountMs);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(playsOf(weekly, "a"), 0);
    QCOMPARE(playsOf(weekly, "b"), 1);

    // An hour that changes nothing says nothing, and the recount keeps going.
    clock->advance(WeeklyPlays::kRecountMs);
    QCOMPARE(changed.size(), 1);
    // The listen of "b" was a day old at the start. Two hours and six days later it is past seven
    // days, and the whole jump adds just one signal.
    clock->advance(6 * kDay * 1000);
    QCOMPARE(changed.size(), 2);
    QVERIFY(weekly.counts().isEmpty());
  }

  void weeklyPlaysFollowNewListens() {
    TempLibrary lib;
    addTrack(*lib.db, givenTrack("t1"));
    // The repository is given no clock, so the fake one starts at the real present to have the new
    // listen fall within its week.
    auto clock = std::make_shared<FakeClock>(unixSecondsNow() * 1000);
    WeeklyPlays weekly(makePlayRecords(*lib.db, 0), std::make_shared<StatsClock>(clock, QTimeZone::utc()));
    QSignalSpy changed(&weekly, &WeeklyPlays::changed);
    TrackRepository(*lib.db).recordPlay("t1", 30);
    QVERIFY(changed.wait());
    QCOMPARE(playsOf(weekly, "t1"), 1);
  }
};

QTEST_GUILESS_MAIN(ListeningRecordsTest)
#include "listening_records_test.moc"
