// The six smart lists: which tracks qualify and in what order, the overview's first tracks, and
// the list-card layout.

#include <QTest>

#include "features/playlists/smart/smart_list.h"
#include "features/playlists/smart/smart_list_sorter.h"
#include "features/playlists/smart/smart_lists_screen.h"

using namespace qlm;

namespace {

// Builds tracks in memory, with no database, and compares the ids that smartTracks() and
// SmartListSorter return. Tracks differ only in the fields that decide a list: play count, last
// listen, date added and title. The sorter keeps keys between calls, so its tests use one sorter
// repeatedly and check that it agrees with the plain function and notices changed titles. The card
// layout is checked apart from that as pure arithmetic.
Track track(const QString& id, qint64 playCount = 0, qint64 lastPlayedAt = 0, qint64 addedAt = 0,
            const QString& title = {}) {
  Track t;
  t.id = id;
  t.title = title.isEmpty() ? id : title;
  t.playCount = playCount;
  t.lastPlayedAt = lastPlayedAt;
  t.addedAt = addedAt;
  return t;
}

QStringList idsOf(const TrackList& tracks) {
  QStringList ids;
  for (const Track& t : tracks) ids.append(t.id);
  return ids;
}

}  // namespace

class SmartListTest : public QObject {
  Q_OBJECT

 private slots:
  void aLibraryNeverPlayedFillsOnlyTheListsOfAllTracks() {
    const TrackList tracks{track("a", 0, 0, 10), track("b", 0, 0, 20)};
    for (SmartList list : kSmartLists) {
      // Both tracks have no plays and the weekly counts are empty, so lists built on listening
      // stay empty, while these three take each track that isn't missing.
      const bool ofAll =
          list == SmartList::recentlyAdded || list == SmartList::recommended || list == SmartList::lessPlayed;
      QCOMPARE(smartTracks(list, tracks, {}).size(), ofAll ? 2 : 0);
    }
  }

  void aMissingTrackIsInNoList() {
    Track gone = track("gone", 5, 100, 10);
    gone.isMissing = true;
    // Total plays, a last listen and three plays this week would qualify the track for the
    // listening lists too, so isMissing alone keeps it out.
    for (SmartList list : kSmartLists) QVERIFY(smartTracks(list, {gone}, {{"gone", 3}}).isEmpty());
  }

  void orders_data() {
    QTest::addColumn<int>("list");
    QTest::addColumn<QStringList>("order");
    // Last listens of 300, 200 and 100 come first. The two songs with 4 plays but no listen time
    // follow, ordered by title, and "fresh", never played, is left out.
    QTest::newRow("recently played") << int(SmartList::recentlyPlayed)
                                     << QStringList{"late", "mid", "early", "song2", "song10"};
    // Play counts run 9, 4, 4, 3, 1. The tie at 4 puts "Song 2" before "Song 10", as numbers and
    // not as characters.
    QTest::newRow("most listened, ties by natural title")
        << int(SmartList::mostListened) << QStringList{"early", "song2", "song10", "mid", "late"};
    QTest::newRow("recently added") << int(SmartList::recentlyAdded)
                                    << QStringList{"fresh", "late", "mid", "early", "song2", "song10"};
    // The exact reverse of recently added: addedAt rises from 1 to 6.
    QTest::newRow("recommended") << int(SmartList::recommended)
                                 << QStringList{"song10", "song2", "early", "mid", "late", "fresh"};
    QTest::newRow("less played") << int(SmartList::lessPlayed)
                                 << QStringList{"fresh", "late", "mid", "song2", "song10", "early"};
  }

  void orders() {
    QFETCH(int, list);
    QFETCH(QStringList, order);
    const TrackList tracks{track("song10", 4, 0, 1, "Song 10"),
                           track("early", 9, 100, 3),
                           track("mid", 3, 200, 4),
                           track("late", 1, 300, 5),
                           track("song2", 4, 0, 2, "Song 2"),
                           track("fresh", 0, 0, 6)};
    QCOMPARE(idsOf(smartTracks(SmartList(list), tracks, {})), order);
  }

  void weeklyChartRanksByThisWeeksListensThenByTheLastListen() {
    // "old" was played 20 times last month (play count) but once this week.
    const TrackList tracks{track("old", 21, 500), track("twice", 2, 100), track("tieNew", 2, 400),
                           track("tieOld", 2, 300), track("never", 0, 0)};
    // "twice" leads with 2. The other three have 1 each and fall back on their last listen: 500,
    // 400, 300. The 21 total plays of "old" don't help it, and "never" has no entry, so it is left
    // out.
    const WeeklyPlayCounts weekly{{"old", 1}, {"twice", 2}, {"tieNew", 1}, {"tieOld", 1}};
    QCOMPARE(idsOf(smartTracks(SmartList::weeklyChart, tracks, weekly)),
             (QStringList{"twice", "old", "tieNew", "tieOld"}));
  }

  void theOverviewsFirstTracksAreThoseOfTheWholeList() {
    TrackList tracks;
    // The remainders make many ties. Play count 0 occurs four times and each of 1 to 12 three
    // times, so in the less played list the cut at 15 falls among the tracks with count 4 (places
    // 14 to 16), and the tie-break decides who is in.
    for (int i = 0; i < 40; ++i) tracks.append(track(QString("t%1").arg(i), (i * 7) % 13, i, (i * 11) % 17));
    SmartListSorter sorter;
    for (SmartList list : kSmartLists) {
      const TrackList whole = smartTracks(list, tracks, {});
      // One sorter serves all the lists in turn, so keys kept for one list must not disturb the
      // order of the next.
      QCOMPARE(idsOf(sorter.sorted(list, tracks, {}, 15)), idsOf(whole.mid(0, 15)));
      QCOMPARE(idsOf(sorter.sorted(list, tracks, {})), idsOf(whole));  // kept keys give the same
    }
  }

  void aRetitledTrackMovesInTheNextComputation() {
    SmartListSorter sorter;
    TrackList tracks{track("a", 0, 0, 0, "B"), track("b", 0, 0, 0, "C")};
    QCOMPARE(idsOf(sorter.sorted(SmartList::lessPlayed, tracks, {})), (QStringList{"a", "b"}));
    // The id stays the same while the title goes from "C" to "A". A key kept by id alone would
    // still sort it last.
    tracks[1].title = "A";
    QCOMPARE(idsOf(sorter.sorted(SmartList::lessPlayed, tracks, {})), (QStringList{"b", "a"}));
  }

  void listCardRows_data() {
    QTest::addColumn<int>("tracks");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::newRow("one") << 1 << 1 << 1;
    QTest::newRow("two") << 2 << 1 << 2;
    QTest::newRow("three: two columns of two") << 3 << 2 << 2;
    // Four tracks take three rows, not two: a full column of three and a second column holding
    // one.
    QTest::newRow("four") << 4 << 3 << 2;
    QTest::newRow("fifteen: five columns of three") << 15 << 3 << 5;
  }

  void listCardRows() {
    QFETCH(int, tracks);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QCOMPARE(smartListCardRows(tracks), rows);
    // Division rounded up, as the last column may be partly filled: 4 tracks in 3 rows give (4 + 3
    // - 1) / 3 = 2, and 15 give 17 / 3 = 5.
    QCOMPARE((tracks + rows - 1) / rows, columns);
  }
};

QTEST_GUILESS_MAIN(SmartListTest)
#include "smart_list_test.moc"
