#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include "features/library/track_list/track_list_model.h"
#include "support/posted_events.h"

using namespace qlm;

namespace {

Track track(const QString& id, const QString& title, const QString& artist = "Unknown") {
  Track t;
  t.id = id;
  t.title = title;
  t.artist = artist;
  t.filePath = "/songs/" + id + ".mp3";
  return t;
}

QStringList shownIds(const TrackListModel& m) {
  QStringList ids;
  for (int r = 0; r < m.rowCount(); ++r)
    ids.append(m.data(m.index(r), TrackListModel::TrackIdRole).toString());
  return ids;
}

}  // namespace

class TrackListModelTest : public QObject {
  Q_OBJECT
 private slots:
  void sortsFiltersAndKeepsTheWholeListForPlaying() {
    TrackListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSortChoice({SortField::title, true});
    model.setTracks(
        {track("c", "Song 10.mp3", "Rock Band"), track("a", "song 2"), track("b", "Ballad", "rock")});
    QCOMPARE(shownIds(model), QStringList({"b", "a", "c"}));
    QCOMPARE(model.data(model.index(2), TrackListModel::TitleRole).toString(), QString("Song 10"));
    QCOMPARE(model.data(model.index(2), TrackListModel::DetailRole).toString(), QString("Rock Band"));

    QSignalSpy counts(&model, &TrackListModel::countChanged);
    model.setQuery("  ROCK");
    QCOMPARE(shownIds(model), QStringList({"b", "c"}));
    QCOMPARE(counts.size(), 1);
    QCOMPARE(model.orderedIndexOfRow(1), 2);
    QCOMPARE(model.ordered().size(), 3);  // a click on a search hit plays the whole sorted list
    model.setQuery("rock ");              // same trimmed query: nothing to redo
    QCOMPARE(counts.size(), 1);
    model.setQuery("");
    QCOMPARE(shownIds(model), QStringList({"b", "a", "c"}));

    model.setSortChoice({SortField::title, false});
    QCOMPARE(shownIds(model), QStringList({"c", "a", "b"}));
    QCOMPARE(model.sortFieldIndex(), int(SortField::title));
  }

  void resortsOnlyForANewListInstance() {
    TrackListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    TrackList tracks{track("b", "b"), track("a", "a")};
    model.setSortChoice({SortField::title, true});
    model.setTracks(tracks);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    model.setTracks(tracks);
    QCOMPARE(resets.size() + inserts.size(), 0);
    tracks.append(track("c", "0 first"));
    model.setTracks(tracks);
    QCOMPARE(inserts.size(), 1);
    QCOMPARE(shownIds(model), QStringList({"c", "a", "b"}));
    QCOMPARE(model.orderedIndexOfId("b"), 2);
    QCOMPARE(model.orderedIndexOfId("gone"), -1);
  }

  // An import adds tracks, a deletion removes them, a play changes a count: the view is told row
  // by row and keeps its other rows.
  void updatesRowByRowWhenTracksComeAndGo() {
    TrackListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSortChoice({SortField::title, true});
    const TrackList before{track("d", "d"), track("b", "b"), track("f", "f")};
    model.setTracks(before);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy counts(&model, &TrackListModel::countChanged);
    TrackList after{track("a", "a"), before[0], track("c", "c"), track("e", "e"), before[2]};
    after[1].playCount = 3;
    model.setTracks(after);
    QCOMPARE(shownIds(model), QStringList({"a", "c", "d", "e", "f"}));
    QCOMPARE(resets.size(), 0);
    QCOMPARE(removals.size(), 1);
    QCOMPARE(removals[0][1].toInt(), 0);  // "b"
    QCOMPARE(inserts.size(), 2);          // "a" and "c" together, then "e"
    QCOMPARE(inserts[0][1].toInt(), 0);
    QCOMPARE(inserts[0][2].toInt(), 1);
    QCOMPARE(inserts[1][1].toInt(), 3);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0][0].toModelIndex().row(), 2);
    QCOMPARE(model.data(model.index(2), TrackListModel::PlayCountRole).toLongLong(), 3);
    QCOMPARE(counts.size(), 1);
    QCOMPARE(model.ordered().size(), 5);
  }

  // A row dragged in a list of its own order: the view is told of a new order of the same rows,
  // not of a new list, so it keeps its scroll position.
  void aNewOrderOfTheSameTracksKeepsTheRows() {
    TrackListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSortChoice({SortField::custom, true});
    const TrackList before{track("a", "a"), track("b", "b"), track("c", "c")};
    model.setTracks(before);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    model.setTracks({before[0], before[2], before[1]});
    QCOMPARE(shownIds(model), QStringList({"a", "c", "b"}));
    QCOMPARE(resets.size(), 0);
    QCOMPARE(layouts.size(), 1);
    QCOMPARE(layouts[0][1].value<QAbstractItemModel::LayoutChangeHint>(),
             QAbstractItemModel::VerticalSortHint);

    // Other tracks in their place are a new list.
    model.setTracks({before[0], track("d", "d"), before[1]});
    QCOMPARE(shownIds(model), QStringList({"a", "d", "b"}));
    QCOMPARE(layouts.size(), 1);
  }

  void keepsTheSearchFilterAcrossUpdates() {
    TrackListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSortChoice({SortField::title, true});
    const TrackList before{track("a", "Rock 2"), track("b", "Jazz"), track("c", "rock 10")};
    model.setTracks(before);
    model.setQuery("rock");
    QCOMPARE(shownIds(model), QStringList({"a", "c"}));
    model.setTracks({before[0], before[1], before[2], track("d", "ROCK 1"), track("e", "Blues")});
    QCOMPARE(shownIds(model), QStringList({"d", "a", "c"}));
    QCOMPARE(model.trackAtRow(0).id, QString("d"));
    model.setTracks({before[1], before[2]});
    QCOMPARE(shownIds(model), QStringList({"c"}));
    model.setQuery("");
    QCOMPARE(shownIds(model), QStringList({"b", "c"}));
  }

  // Long lists sort on a worker: the rows keep showing the previous list until the newest
  // request's result arrives, and a click meanwhile plays the list the user sees.
  void sortsLongListsOnAWorkerAndShowsOnlyTheNewest() {
    TrackListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSynchronousLimit(0);
    model.setSortChoice({SortField::title, true});
    QTRY_VERIFY(!model.sorting());
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy sortingChanges(&model, &TrackListModel::sortingChanged);
    TrackList first;
    for (int i = 0; i < 2000; ++i)
      first.append(track(QString::number(i), QStringLiteral("Song %1").arg(1999 - i)));
    model.setTracks(first);
    QVERIFY(model.sorting());
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.sourceTracks().isEmpty());  // the page is not empty while its rows are sorted
    TrackList newest = first;
    newest.removeFirst();
    model.setTracks(newest);
    QTRY_VERIFY(!model.sorting());
    QCOMPARE(resets.size(), 1);  // the first list was never shown
    QCOMPARE(sortingChanges.size(), 2);
    QCOMPARE(model.rowCount(), 1999);
    QCOMPARE(model.trackAtRow(0).title, QString("Song 0"));
    QCOMPARE(model.trackAtRow(1998).id, QString("1"));

    TrackList grown = newest;
    grown.append(track("x", "Song 1000 b"));
    model.setTracks(grown);
    QVERIFY(model.sorting());
    QCOMPARE(model.ordered().size(), 1999);  // still the shown list
    QCOMPARE(model.trackAtRow(1998).id, model.ordered().last().id);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QTRY_VERIFY(!model.sorting());
    QCOMPARE(resets.size(), 1);
    QCOMPARE(inserts.size(), 1);
    QCOMPARE(model.trackAtRow(inserts[0][1].toInt()).id, QString("x"));
    QCOMPARE(model.trackAtRow(inserts[0][1].toInt() - 1).title, QString("Song 1000"));
  }

  void marksTheCurrentTrack() {
    TrackListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSortChoice({SortField::title, true});
    model.setTracks({track("a", "a"), track("b", "b")});
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.setCurrentTrackId("b");
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0][0].toModelIndex().row(), 1);
    QVERIFY(model.data(model.index(1), TrackListModel::IsCurrentRole).toBool());
    model.setCurrentTrackId("a");
    QCOMPARE(changes.size(), 3);  // the old row and the new one
    QVERIFY(!model.data(model.index(1), TrackListModel::IsCurrentRole).toBool());
    QVERIFY(model.data(model.index(0), TrackListModel::IsCurrentRole).toBool());
  }

  void marksEveryRowOfTheCurrentTrackWhereverTheListPutsIt_data() {
    QTest::addColumn<int>("synchronousLimit");
    QTest::newRow("sorted at once") << TrackListSorter::kDefaultSynchronousLimit;
    QTest::newRow("sorted on a worker") << 1;
  }

  // The rows of the current track are found wherever the list put them: a track listed twice
  // marks both rows, a search shows only the rows it keeps, and a new list moves the mark with
  // its tracks.
  void marksEveryRowOfTheCurrentTrackWhereverTheListPutsIt() {
    QFETCH(int, synchronousLimit);
    TrackListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSynchronousLimit(synchronousLimit);
    model.setSortChoice({SortField::title, true});
    const auto show = [&](const TrackList& tracks) {
      model.setTracks(tracks);
      QTRY_VERIFY(!model.sorting());
    };
    const auto currentRows = [&] {
      QList<int> rows;
      for (int r = 0; r < model.rowCount(); ++r)
        if (model.data(model.index(r), TrackListModel::IsCurrentRole).toBool()) rows << r;
      return rows;
    };
    const auto toldRows = [](const QSignalSpy& spy) {
      QList<int> rows;
      for (const auto& change : spy) rows << change[0].toModelIndex().row();
      std::sort(rows.begin(), rows.end());
      return rows;
    };
    show({track("a", "Anthem"), track("b", "Blues"), track("a", "Anthem (live)"), track("c", "Coda")});
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.setCurrentTrackId("a");
    QCOMPARE(toldRows(changes), QList<int>({0, 1}));
    QCOMPARE(currentRows(), QList<int>({0, 1}));
    QCOMPARE(model.orderedIndexOfId("c"), 3);
    QCOMPARE(model.orderedIndexOfId("x"), -1);

    model.setQuery("live");
    changes.clear();
    model.setCurrentTrackId("c");
    QCOMPARE(toldRows(changes), QList<int>({0}));  // the row of "Anthem (live)"; "Coda" is hidden
    model.setQuery("");
    QCOMPARE(currentRows(), QList<int>({3}));

    show({track("c", "Coda"), track("d", "Aria"), track("b", "Blues")});
    changes.clear();
    model.setCurrentTrackId("b");
    QCOMPARE(toldRows(changes), QList<int>({1, 2}));  // "Coda" loses the mark at its new place, the last
    QCOMPARE(currentRows(), QList<int>({1}));
    QCOMPARE(model.orderedIndexOfId("d"), 0);
  }

  // Typing narrows the rows and deleting characters widens them again: the rows that stay are
  // never taken away, so the view neither flashes nor loses its place.
  void narrowingAndWideningAFilterKeepsTheRowsThatStay() {
    TrackListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSortChoice({SortField::title, true});
    model.setTracks({track("a", "Blue river"), track("b", "Red road"), track("c", "Blue rain"),
                     track("d", "Green"), track("e", "Blues")});
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    model.setQuery("r");  // Blue rain, Blue river, Green, Red road (Blues leaves)
    QCOMPARE(shownIds(model), QStringList({"c", "a", "d", "b"}));
    model.setQuery("ro");
    QCOMPARE(shownIds(model), QStringList({"b"}));
    model.setQuery("r");
    QCOMPARE(shownIds(model), QStringList({"c", "a", "d", "b"}));
    model.setQuery("");
    QCOMPARE(shownIds(model), QStringList({"c", "a", "e", "d", "b"}));
    QCOMPARE(resets.size(), 0);
    QCOMPARE(removed.size(), 2);   // Blues; then the three rows before Red road, in one run
    QCOMPARE(inserted.size(), 2);  // the three back in one run; then Blues
    QCOMPARE(removed[1][1].toInt(), 0);
    QCOMPARE(removed[1][2].toInt(), 2);
  }

  // A long list's search texts are made once search starts, on a worker; from then on each long
  // list sorted comes with its own, and texts made for a list replaced meanwhile are not used.
  void longListsMakeTheirSearchTextsOnceSearchStarts() {
    TrackListModel model;
    model.setSynchronousLimit(0);
    model.setSortChoice({SortField::title, true});
    model.setTracks({track("a", "Alpha"), track("b", "Beta")});
    QTRY_VERIFY(!model.sorting());
    QVERIFY(!model.searchPrepared());
    model.prepareSearch();
    QTRY_VERIFY(model.searchPrepared());
    model.setQuery("et");
    QCOMPARE(shownIds(model), QStringList({"b"}));

    model.setTracks({track("c", "Gamma"), track("d", "Petal"), track("e", "Zeta")});
    QTRY_VERIFY(!model.sorting());
    QVERIFY(model.searchPrepared());
    QCOMPARE(shownIds(model), QStringList({"d", "e"}));
  }

  // Search starts while the next list is still sorted without texts: the texts being made for the
  // list shown then never serve the next one.
  void searchTextsOfAReplacedListAreNotUsed() {
    TrackListModel model;
    model.setSynchronousLimit(0);
    model.setSortChoice({SortField::title, true});
    model.setTracks({track("a", "Beta"), track("b", "Zulu")});
    QTRY_VERIFY(!model.sorting());
    model.setTracks({track("c", "Gamma"), track("d", "Metal")});
    model.prepareSearch();
    QTRY_VERIFY(!model.sorting());
    QVERIFY(test::handlePoolResults());  // the texts of the first list arrive, if they had not yet
    model.setQuery("et");
    QCOMPARE(shownIds(model), QStringList({"d"}));
    model.setQuery("ga");
    QCOMPARE(shownIds(model), QStringList({"c"}));
  }

  void dateRowsFollowTheInterfaceLanguage() {
    TrackListModel model;
    model.setSortChoice({SortField::date, true});
    Track t = track("a", "x");
    t.addedAt = QDateTime(QDate(2024, 3, 5), QTime(14, 30)).toSecsSinceEpoch();
    model.setTracks({t});
    model.setDateLocale(QLocale("en_US"));
    QVERIFY(model.data(model.index(0), TrackListModel::DetailRole).toString().startsWith("Mar 5, 2024"));
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.setDateLocale(QLocale("de"));
    QCOMPARE(changes.size(), 1);
    QVERIFY(model.data(model.index(0), TrackListModel::DetailRole).toString().startsWith("5. März 2024"));
    QCOMPARE(model.scrollLabelAt(0), QString("05 März"));
  }

  void labelsRowsForTheScrollBubble() {
    TrackListModel model;
    model.setSortChoice({SortField::artist, true});
    model.setTracks({track("a", "x", "zed"), track("b", "y", "abba")});
    QCOMPARE(model.scrollLabelAt(0), QString("A"));
    QCOMPARE(model.scrollLabelAt(1), QString("Z"));
    QCOMPARE(model.scrollLabelAt(5), QString());
  }
};

QTEST_GUILESS_MAIN(TrackListModelTest)
#include "track_list_model_test.moc"
