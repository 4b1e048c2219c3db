#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>
#include <numeric>

#include "features/library/sorted_tracks.h"
#include "track_fixtures.h"

using namespace qlm;
using qlm::test::idsOf;
using qlm::test::makeTrack;

namespace {

// Few distinct titles, numbers and play counts, so that many keys tie and the tie order matters.
Track randomTrack(QRandomGenerator& rng, int serial) {
  static const QStringList titles{"a", "A 2", "b 10", "b 9", "b 09", "Love", "love", ""};
  Track t = makeTrack(QStringLiteral("id%1").arg(serial), titles[rng.bounded(titles.size())]);
  t.filePath = QStringLiteral("/songs/%1.mp3").arg(titles[rng.bounded(titles.size())]);
  t.addedAt = rng.bounded(4);
  t.playCount = rng.bounded(3);
  return t;
}

// The previous list with some tracks removed, some added at random places and some changed.
TrackList changed(const TrackList& previous, QRandomGenerator& rng, int& serial) {
  TrackList next;
  for (const Track& t : previous) {
    const int roll = rng.bounded(20);
    if (roll == 0) continue;
    Track kept = t;
    if (roll == 1) kept.playCount += 1;
    if (roll == 2) kept.title = QStringLiteral("b 9");
    next.append(kept);
  }
  const int added = rng.bounded(6);
  for (int i = 0; i < added; ++i) next.insert(rng.bounded(next.size() + 1), randomTrack(rng, serial++));
  return next;
}

// The previous list with a few tracks changed where they stand, as a listen or a tag edit leaves it.
TrackList changedInPlace(const TrackList& previous, QRandomGenerator& rng) {
  TrackList next = previous;
  for (int i = 0; i < 3; ++i) {
    Track& t = next[rng.bounded(next.size())];
    if (rng.bounded(2)) {
      t.playCount += 1;
    } else {
      t.title = QStringLiteral("b 9");
    }
  }
  return next;
}

// The old rows with the steps played on them, as a list model's view sees them.
QStringList stepped(const TrackList& before, const TrackList& after, const SortSteps& steps) {
  QStringList rows = idsOf(before);
  for (auto row = steps.removed.crbegin(); row != steps.removed.crend(); ++row) rows.removeAt(*row);
  for (int row : steps.inserted) rows.insert(row, after[row].id);
  return rows;
}

}  // namespace

class SortedTracksTest : public QObject {
  Q_OBJECT
 private slots:
  void mergedListsEqualAFullSort_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("ascending");
    for (SortField f :
         {SortField::title, SortField::name, SortField::date, SortField::mostPlayed, SortField::custom}) {
      for (bool ascending : {true, false}) {
        QTest::addRow("%s %s", qPrintable(sortFieldName(f)), ascending ? "ascending" : "descending")
            << int(f) << ascending;
      }
    }
  }
  void mergedListsEqualAFullSort() {
    QFETCH(int, field);
    QFETCH(bool, ascending);
    const SortChoice choice{static_cast<SortField>(field), ascending};
    QRandomGenerator rng(field * 2 + ascending);
    int serial = 0;
    TrackList source;
    for (int i = 0; i < 60; ++i) source.append(randomTrack(rng, serial++));
    SortedTracks previous = sortWithKeys(source, choice);
    int merges = 0;
    for (int round = 0; round < 40; ++round) {
      const TrackList next = changed(previous.source, rng, serial);
      const SortUpdate update = resort(previous, next, choice);
      const TrackList sorted = update.result.tracks();
      QCOMPARE(idsOf(sorted), idsOf(sortTracks(next, choice)));
      QVERIFY(sorted == sortTracks(next, choice));  // every row shows the track as it is now
      QCOMPARE(update.result.keys.size(), next.size());
      for (int row = 0; row < next.size(); ++row)
        QVERIFY(update.result.keys[row] == sortKeyOf(update.result.at(row), choice.field));
      if (update.steps) {
        ++merges;
        const TrackList before = previous.tracks();
        QCOMPARE(stepped(before, sorted, *update.steps), idsOf(sorted));
        for (int row : update.steps->changed) QVERIFY(!before.contains(sorted[row]));
      }
      previous = update.result;
    }
    QVERIFY(merges > 20);  // the fallback to a full sort is for reorders and duplicates only
  }

  // A listen changes a play count where the track stands in the library's list: the merge keeps
  // the rows whose key stayed, moves those whose key changed, and equals a full sort.
  void changesInPlaceMergeAsAFullSortWould_data() { mergedListsEqualAFullSort_data(); }
  void changesInPlaceMergeAsAFullSortWould() {
    QFETCH(int, field);
    QFETCH(bool, ascending);
    const SortChoice choice{static_cast<SortField>(field), ascending};
    QRandomGenerator rng(field * 2 + ascending + 100);
    TrackList source;
    for (int i = 0; i < 60; ++i) source.append(randomTrack(rng, i));
    source.append(source[7]);  // the same track twice stays where it was, as each of its rows
    SortedTracks previous = sortWithKeys(source, choice);
    for (int round = 0; round < 40; ++round) {
      const TrackList next = changedInPlace(previous.source, rng);
      const SortUpdate update = resort(previous, next, choice);
      const TrackList sorted = update.result.tracks();
      QVERIFY(sorted == sortTracks(next, choice));
      QVERIFY(update.steps);
      const TrackList before = previous.tracks();
      QCOMPARE(update.steps->removed.size(), update.steps->inserted.size());
      QCOMPARE(stepped(before, sorted, *update.steps), idsOf(sorted));
      // Exactly the rows that stayed but show a changed track are told to redraw.
      for (int row = 0; row < sorted.size(); ++row) {
        const int position = update.result.order[row];
        const bool redrawn = update.steps->changed.contains(row) || update.steps->inserted.contains(row);
        QCOMPARE(redrawn || next[position] == previous.source[position], true);
        if (update.steps->changed.contains(row)) QVERIFY(!(next[position] == previous.source[position]));
      }
      previous = update.result;
    }
  }

  void aLongListSortsAsOneSortWould_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("ascending");
    for (SortField f : {SortField::name, SortField::title, SortField::mostPlayed})
      for (bool ascending : {true, false})
        QTest::addRow("%s %s", qPrintable(sortFieldName(f)), ascending ? "ascending" : "descending")
            << int(f) << ascending;
  }
  void aLongListSortsAsOneSortWould() {
    QFETCH(int, field);
    QFETCH(bool, ascending);
    const SortChoice choice{static_cast<SortField>(field), ascending};
    // Long enough to be keyed and sorted in parts on several threads, with many equal keys.
    QRandomGenerator rng(field * 2 + ascending);
    TrackList source;
    for (int i = 0; i < 25013; ++i) source.append(randomTrack(rng, i));
    QList<int> expected(source.size());
    std::iota(expected.begin(), expected.end(), 0);
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
      return sortKeyOf(source[a], choice.field).compare(sortKeyOf(source[b], choice.field)) < 0;
    });
    if (!ascending) std::reverse(expected.begin(), expected.end());
    const SortedTracks sorted = sortWithKeys(source, choice);
    QCOMPARE(sorted.order, expected);
    for (int row = 0; row < sorted.size(); ++row)
      QVERIFY(sorted.keys[row] == sortKeyOf(sorted.at(row), choice.field));
  }

  void addingTracksInsertsOnlyThem() {
    const TrackList before = test::tracksTitled({"b", "d", "f"});
    TrackList after = before;
    after.insert(1, makeTrack("new1", "e"));
    after.append(makeTrack("new2", "a"));
    after[0].playCount = 7;  // changes the row, not its place
    const SortUpdate update =
        resort(sortWithKeys(before, {SortField::title, true}), after, {SortField::title, true});
    QVERIFY(update.steps);
    QCOMPARE(idsOf(update.result.tracks()), QStringList({"new2", "t0", "t1", "new1", "t2"}));
    QCOMPARE(update.steps->inserted, QList<int>({0, 3}));
    QCOMPARE(update.steps->removed, QList<int>());
    QCOMPARE(update.steps->changed, QList<int>({1}));
  }

  void fallsBackToAFullSortWhereAMergeCannotFollow_data() {
    QTest::addColumn<TrackList>("after");
    QTest::addColumn<int>("field");
    const TrackList before = test::tracksTitled({"a", "a", "b"});
    QTest::newRow("reordered custom list")
        << TrackList{before[1], before[0], before[2]} << int(SortField::custom);
    QTest::newRow("equal keys reordered")
        << TrackList{before[2], before[1], before[0]} << int(SortField::title);
    QTest::newRow("a track twice") << TrackList{before[0], before[1], before[2], before[0]}
                                   << int(SortField::title);
  }
  void fallsBackToAFullSortWhereAMergeCannotFollow() {
    QFETCH(TrackList, after);
    QFETCH(int, field);
    const SortChoice choice{static_cast<SortField>(field), true};
    const SortUpdate update =
        resort(sortWithKeys(test::tracksTitled({"a", "a", "b"}), choice), after, choice);
    QVERIFY(!update.steps);
    QCOMPARE(idsOf(update.result.tracks()), idsOf(sortTracks(after, choice)));
  }

  void anotherChoiceSortsAfresh() {
    const TrackList tracks = test::tracksTitled({"b", "a"});
    const SortUpdate update =
        resort(sortWithKeys(tracks, {SortField::title, true}), tracks, {SortField::title, false});
    QVERIFY(!update.steps);
    QCOMPARE(idsOf(update.result.tracks()), QStringList({"t0", "t1"}));
  }
};

QTEST_GUILESS_MAIN(SortedTracksTest)
#include "sorted_tracks_test.moc"
