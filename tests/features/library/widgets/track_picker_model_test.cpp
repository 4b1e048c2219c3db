// The track picker's rules over a throw-away library: what it offers and in which order, the
// search, the selection with select all and deselect all, and the result.

#include <QAbstractItemModelTester>
#include <QtTest>

#include "core/db/library_database.h"
#include "features/library/widgets/track_picker_model.h"
#include "support/library_fixture.h"
#include "support/temp_app_env.h"

using namespace qlm;

namespace {

// Member order matters: the environment comes first because the database is opened in its folder,
// and the container comes last so that it is destroyed before both. The constructor puts the
// database into the container before a model can ask for it.
struct PickerRig {
  test::TempAppEnv env;
  std::shared_ptr<LibraryDatabase> db = openAppRealm(env.folders().supportDir());
  ProviderContainer c;
  PickerRig() {
    c.override(realmProvider, db);
    add("t10", "Track 10", "Mira Solenne");
    add("t2", "Track 2", "The Quiet Fields");
    // Marked as missing. It would match the searches for "mira" and "track" below, so its absence
    // from the rows shows that the flag is what excludes it.
    add("gone", "Track 1", "Mira Solenne", true);
    add("ode", "Ode to Mira", "Basalt");
    add("b", "ballad", "Aurora");
  }
  void add(const QString& id, const QString& title, const QString& artist, bool missing = false) {
    Track t = test::givenTrack(id, title);
    t.artist = artist;
    t.isMissing = missing;
    test::addTrack(*db, t);
  }
};

QStringList shownIds(const TrackPickerModel& m) {
  QStringList ids;
  for (int r = 0; r < m.rowCount(); ++r) ids << m.data(m.index(r), TrackPickerModel::TrackIdRole).toString();
  return ids;
}

}  // namespace

class TrackPickerModelTest : public QObject {
  Q_OBJECT
 private slots:
  void offersTracksThatAreThereInNaturalTitleOrder() {
    PickerRig rig;
    // Declared after the rig, so the model is destroyed before the container it was built from.
    TrackPickerModel model(rig.c);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.open({});
    // Case is ignored, which puts "ballad" before "Ode to Mira", and numbers count as numbers,
    // which puts Track 2 before Track 10.
    QCOMPARE(shownIds(model), QStringList({"b", "ode", "t2", "t10"}));
    QCOMPARE(model.data(model.index(1), TrackPickerModel::ArtistRole).toString(), QString("Basalt"));
    QVERIFY(!model.hasSelection());
    QCOMPARE(model.selectedText(), QString("0 selected"));
  }

  void searchMatchesTitleOrArtistIgnoringCaseAndOuterBlanks() {
    PickerRig rig;
    TrackPickerModel model(rig.c);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.open({});
    model.setSearch("  MIRA ");
    // Ode matches by its title and t10 by its artist.
    QCOMPARE(shownIds(model), QStringList({"ode", "t10"}));
    model.setSearch("nothing like it");
    QCOMPARE(model.rowCount(), 0);
    // With no visible row the label stays at Select All; an empty list does not count as fully
    // selected.
    QCOMPARE(model.selectAllLabel(), QString("Select All"));
  }

  void selectAllTouchesOnlyVisibleRowsAndTheResultKeepsListOrder() {
    PickerRig rig;
    TrackPickerModel model(rig.c);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.open({"gone", "t10"});  // a missing track may stay selected but is never returned
    QCOMPARE(model.selectedText(), QString("2 selected"));
    model.setSearch("quiet");
    QCOMPARE(model.selectAllLabel(), QString("Select All"));
    // Only t2 is visible under "quiet", so it joins gone and t10 and the count rises from 2 to 3.
    model.toggleAllVisible();
    QCOMPARE(model.selectAllLabel(), QString("Deselect All"));
    model.setSearch("");
    QCOMPARE(model.selectedText(), QString("3 selected"));
    // The order is that of the list, not of selection: t10 was preselected before t2 was added,
    // yet t2 comes first.
    QCOMPARE(model.result(), QStringList({"t2", "t10"}));

    model.toggle(0);  // "ballad"
    QVERIFY(model.data(model.index(0), TrackPickerModel::SelectedRole).toBool());
    QCOMPARE(model.result(), QStringList({"b", "t2", "t10"}));
    // Shows t2 and t10, both selected by now, while "ballad" is selected but filtered out and has
    // to survive the toggle.
    model.setSearch("track");
    model.toggleAllVisible();  // both visible are selected: deselect them only
    model.setSearch("");
    QCOMPARE(model.result(), QStringList({"b"}));
    // The count still includes the missing track, so it reads 2 although the result holds one id.
    QCOMPARE(model.selectedText(), QString("2 selected"));
  }

  void openingAgainStartsFromTheNewPreselectionAndNoSearch() {
    PickerRig rig;
    TrackPickerModel model(rig.c);
    model.open({"b"});
    // The search leaves ode as row 0, so the toggle selects it next to the preselected b. Opening
    // again has to drop both.
    model.setSearch("ode");
    model.toggle(0);
    model.open({});
    QVERIFY(model.search().isEmpty());
    QCOMPARE(model.rowCount(), 4);
    QVERIFY(!model.hasSelection());
  }
};

QTEST_GUILESS_MAIN(TrackPickerModelTest)
#include "track_picker_model_test.moc"
