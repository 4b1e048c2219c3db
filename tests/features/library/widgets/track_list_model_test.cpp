/*
 * Drives the list model that sorts and filters tracks for display, and reads the outcome back
 * through its roles, as a view would. Tests set the sort choice first and then the tracks, and
 * afterwards change the query, the list or the current track. Signal spies count how often the
 * model reports a change, so needless work fails a test just as a wrong order does.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include "features/library/widgets/track_list_model.h"

using namespace qlm;

namespace {

// The path is derived from the id, so distinct ids also give distinct files.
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
  for (int r = 0; r < m.rowCount(); ++r) ids.append(m.data(m.index(r), TrackListModel::TrackIdRole).toString());
  return ids;
}

}  // namespace

class TrackListModelTest : public QObject {
  Q_OBJECT
 private slots:
  void sortsFiltersAndKeepsTheWholeListForPlaying() {
    TrackListModel model;
    // The tester listens to the model from here on and turns any inconsistent index or signal into
    // a test failure, so it has to exist before the first change.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSortChoice({SortField::title, true});
    // Natural title order is Ballad, song 2, Song 10. The shown title of c loses its ".mp3", as
    // the check on row 2 expects.
    model.setTracks({track("c", "Song 10.mp3", "Rock Band"), track("a", "song 2"), track("b", "Ballad", "rock")});
    QCOMPARE(shownIds(model), QStringList({"b", "a", "c"}));
    QCOMPARE(model.data(model.index(2), TrackListModel::TitleRole).toString(), QString("Song 10"));
    QCOMPARE(model.data(model.index(2), TrackListModel::DetailRole).toString(), QString("Rock Band"));

    QSignalSpy counts(&model, &TrackListModel::countChanged);
    model.setQuery("  ROCK");
    // The query is trimmed and matches the artist regardless of case: "rock" for b and "Rock Band"
    // for c.
    QCOMPARE(shownIds(model), QStringList({"b", "c"}));
    QCOMPARE(counts.size(), 1);
    // Row 1 of the filtered list is c, which sits at index 2 of the full sorted order b, a, c.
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
    // Handing over the same unchanged list must not reset the model, since a reset makes attached
    // views rebuild.
    model.setTracks(tracks);
    QCOMPARE(resets.size(), 0);
    // The title "0 first" sorts ahead of the letters, so the new track takes row 0 and moves b to
    // index 2.
    tracks.append(track("c", "0 first"));
    model.setTracks(tracks);
    QCOMPARE(resets.size(), 1);
    QCOMPARE(shownIds(model), QStringList({"c", "a", "b"}));
    QCOMPARE(model.orderedIndexOfId("b"), 2);
    QCOMPARE(model.orderedIndexOfId("gone"), -1);
  }

  void marksTheCurrentTrack() {
    TrackListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSortChoice({SortField::title, true});
    model.setTracks({track("a", "a"), track("b", "b")});
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.setCurrentTrackId("b");
    // Nothing was current before, so only the row of b is reported.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0][0].toModelIndex().row(), 1);
    QVERIFY(model.data(model.index(1), TrackListModel::IsCurrentRole).toBool());
    model.setCurrentTrackId("a");
    QCOMPARE(changes.size(), 3);  // the old row and the new one
    QVERIFY(!model.data(model.index(1), TrackListModel::IsCurrentRole).toBool());
    QVERIFY(model.data(model.index(0), TrackListModel::IsCurrentRole).toBool());
  }

  void labelsRowsForTheScrollBubble() {
    TrackListModel model;
    // The label follows the sort field. Rows are ordered abba, zed, so the bubble shows the
    // artist's initial in upper case and not the "y" or "x" of the titles. A row past the end
    // gives an empty label.
    model.setSortChoice({SortField::artist, true});
    model.setTracks({track("a", "x", "zed"), track("b", "y", "abba")});
    QCOMPARE(model.scrollLabelAt(0), QString("A"));
    QCOMPARE(model.scrollLabelAt(1), QString("Z"));
    QCOMPARE(model.scrollLabelAt(5), QString());
  }
};

QTEST_GUILESS_MAIN(TrackListModelTest)
#include "track_list_model_test.moc"
