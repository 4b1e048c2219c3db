// The track picker: what it offers, its search, Select All / Deselect All over the visible rows,
// and what Done returns.

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "features/playlists/sheets/track_picker_state.h"

using namespace qlm;

namespace {

// Builds small track lists for a picker and drives it as a user would: search, toggle rows, select
// all, then finish or cancel. The picker is a list model whose rows are the tracks that match the
// search, and toggle takes a row number in that visible list, so the same number can mean another
// track after a search. The selection is kept apart from the search and survives it. Closing is
// announced by a signal, and the outcome is then read from result.
Track track(const QString& id, const QString& title, const QString& artist, bool missing = false) {
  Track t;
  t.id = id;
  t.title = title;
  t.artist = artist;
  t.isMissing = missing;
  return t;
}

// Titles in no order; "Song 10" must come after "Song 2".
TrackList library() {
  return {track("s10", "Song 10", "Nova"), track("s2", "Song 2", "Ray"),
          track("gone", "Gone Song", "Nova", true), track("blue", "Blue", "Nova"),
          track("nova", "Nova Dawn", "Kim")};
}

}  // namespace

class TrackPickerStateTest : public QObject {
  Q_OBJECT

 private slots:
  void offersTracksThatAreNotMissingInNaturalTitleOrder() {
    TrackPickerState picker(library(), {});
    // This order gives the row numbers used further down: Blue 0, Nova Dawn 1, Song 2 at 2 and
    // Song 10 at 3.
    QCOMPARE(picker.visibleIds(), (QStringList{"blue", "nova", "s2", "s10"}));
  }

  void titlesSortWithoutRegardToCase() {
    // Compared by character code, the lower-case "ballad" would come last, after "Zephyr".
    TrackPickerState picker({track("z", "Zephyr", "A"), track("b", "ballad", "A"), track("o", "Ode", "A")},
                            {});
    QCOMPARE(picker.visibleIds(), (QStringList{"b", "o", "z"}));
  }

  void searchMatchesTitleOrArtistIgnoringCaseAndOuterBlanks() {
    TrackPickerState picker(library(), {});
    // The tester checks the model's signals and indexes while the search adds and removes rows.
    QAbstractItemModelTester tester(&picker, QAbstractItemModelTester::FailureReportingMode::QtTest);
    picker.setSearch("  NOVA ");
    // "Blue" and "Song 10" match by their artist, "Nova Dawn" by its title.
    QCOMPARE(picker.visibleIds(), (QStringList{"blue", "nova", "s10"}));
    picker.setSearch("zzz");
    QCOMPARE(picker.visibleCount(), 0);
    // An empty list doesn't count as fully selected, although no visible track is unselected.
    QVERIFY(!picker.allVisibleSelected());
  }

  void selectAllTouchesOnlyTheVisibleTracks() {
    TrackPickerState picker(library(), {});
    QAbstractItemModelTester tester(&picker, QAbstractItemModelTester::FailureReportingMode::QtTest);
    picker.setSearch("nova");
    QVERIFY(!picker.allVisibleSelected());
    picker.toggleAll();
    QVERIFY(picker.allVisibleSelected());
    picker.setSearch("");
    QCOMPARE(picker.selectedCount(), 3);
    QVERIFY(!picker.allVisibleSelected());  // "Song 2" is not selected
    picker.toggle(2);                       // Song 2
    QVERIFY(picker.allVisibleSelected());
    picker.setSearch("song");
    // Both matches are selected at this point, so toggleAll clears them; Blue and Nova Dawn stay
    // selected while hidden.
    picker.toggleAll();  // Deselect All: only Song 2 and Song 10
    picker.setSearch("");
    QCOMPARE(picker.selectedCount(), 2);
  }

  void doneReturnsTheChosenInTitleOrderAlsoWhenTheSearchHidesThem() {
    TrackPickerState picker(library(), {});
    // Both rows are toggled before the search, while the numbers still refer to the full list.
    picker.toggle(3);  // Song 10
    picker.toggle(0);  // Blue
    picker.setSearch("ray");
    QSignalSpy closed(&picker, &TrackPickerState::closed);
    picker.done();
    QCOMPARE(closed.size(), 1);
    QCOMPARE(picker.result(), std::optional<QStringList>(QStringList{"blue", "s10"}));
  }

  void aPreselectedMissingTrackCountsButIsNotReturned() {
    TrackPickerState picker(library(), {"gone", "s2"});
    // The missing track has no row, yet it stays in the selection and in its count.
    QCOMPARE(picker.selectedCount(), 2);
    picker.done();
    QCOMPARE(picker.result(), std::optional<QStringList>(QStringList{"s2"}));
  }

  void doneDoesNothingWithoutAChoiceAndCancelGivesNoResult() {
    TrackPickerState picker(library(), {});
    QSignalSpy closed(&picker, &TrackPickerState::closed);
    // With nothing selected, done neither closes the picker nor sets a result.
    picker.done();
    QCOMPARE(closed.size(), 0);
    picker.cancel();
    QCOMPARE(closed.size(), 1);
    // No result at all, which a caller can tell from an empty list.
    QVERIFY(!picker.result());
  }
};

QTEST_GUILESS_MAIN(TrackPickerStateTest)
#include "track_picker_state_test.moc"
