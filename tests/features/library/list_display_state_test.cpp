/*
 * Checks the list settings that outlive a run: sort choice per list kind, recent searches and
 * display flags. Each controller is built on a PreferenceStore, changed through its setters, and
 * watched for state and signals. To prove that a value was saved, a test waits until a second
 * store opened on the same file reads it, then builds a new controller on that store. Values
 * nobody has set must stay out of the file and come from defaults.
 */
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "features/library/display_prefs.h"
#include "features/library/recent_searches.h"
#include "features/library/track_sort_controller.h"

using namespace qlm;

namespace {

// A store in a temporary folder, and a second store opened on the same file once the writes of the
// first have reached it: what the next start would read.
struct StoreFixture {
  QTemporaryDir dir;
  std::shared_ptr<PreferenceStore> store = PreferenceStore::open(dir.filePath("preferences.json"));
  // Wait for the key written last. Checks on other keys in the returned store rely on the earlier
  // writes having reached the file by then.
  std::shared_ptr<PreferenceStore> reopened(const QString& key, const PrefValue& expected) {
    std::shared_ptr<PreferenceStore> again;
    // On failure the QTRY macro executes a plain return, which does not compile in a function that
    // returns a value. The lambda returns void and takes that return instead.
    [&] {
      // The comma operator opens the file anew on every try. A store opened once would keep
      // showing what it read at that moment.
      QTRY_VERIFY_WITH_TIMEOUT(
          (again = PreferenceStore::open(dir.filePath("preferences.json")), again->value(key) == expected),
          5000);
    }();
    return again;
  }
};

}  // namespace

class ListDisplayStateTest : public QObject {
  Q_OBJECT
 private slots:
  void sortChoiceIsStoredPerKind() {
    StoreFixture f;
    TrackSortControllers family(f.store);
    TrackSortController& library = family.of(TrackListKind::library);
    // The family hands out one controller per kind, so everyone who asks for the library shares
    // its state and signals.
    QCOMPARE(&family.of(TrackListKind::library), &library);
    QSignalSpy changes(&library, &TrackSortController::stateChanged);

    library.setField(SortField::custom);  // not offered for the library: nothing happens
    QCOMPARE(library.state(), (SortChoice{SortField::name, true}));
    QVERIFY(!f.store->contains("sort_field_library"));
    QCOMPARE(changes.size(), 0);

    library.setAscending(false);
    library.setField(SortField::mostPlayed);
    QCOMPARE(library.state(), (SortChoice{SortField::mostPlayed, false}));
    QCOMPARE(changes.size(), 2);
    // Each kind has its own choice: the library's changes leave the album at its default, track
    // number ascending.
    QCOMPARE(family.of(TrackListKind::album).state(), (SortChoice{SortField::trackNumber, true}));

    auto again = f.reopened("sort_field_library", QString("mostPlayed"));
    QCOMPARE(again->getBool("sort_ascending_library"), std::optional(false));
    QCOMPARE(TrackSortController(TrackListKind::library, again).state(),
             (SortChoice{SortField::mostPlayed, false}));
    QCOMPARE(TrackSortController(TrackListKind::playlist, again).state(),
             (SortChoice{SortField::name, true}));
  }

  void sortMenuOffersTheKindsFieldsAndDirections() {
    StoreFixture f;
    TrackSortController album(TrackListKind::album, f.store);
    const QList<MenuEntry> entries = album.menuEntries();
    // The three extra entries are the divider and the two directions. With ten album fields at 0
    // to 9, the divider is 10 and the directions are 11 and 12.
    QCOMPARE(entries.size(), sortFieldsFor(TrackListKind::album).size() + 3);
    QCOMPARE(entries[7].label, QString("Track Number"));
    QVERIFY(entries[7].checked);
    QVERIFY(entries[10].divider);
    QVERIFY(entries[11].checked);   // Ascending
    QVERIFY(!entries[12].checked);  // Descending
    album.choose("descending");
    // Choices go by the entry's value and not by its position. Field and direction are
    // independent, so picking the title keeps the descending order chosen before.
    album.choose(entries[1].value);
    album.choose(QVariant());                                       // dismissed
    album.choose(QString("field:%1").arg(int(SortField::custom)));  // not offered
    QCOMPARE(album.state(), (SortChoice{SortField::title, false}));

    const QList<MenuEntry> smart = TrackSortController(TrackListKind::smart, f.store).menuEntries();
    QCOMPARE(smart.size(), 2);  // only the directions, without a divider
    QCOMPARE(smart[0].value.toString(), QString("ascending"));
  }

  void storedFieldNotOfferedFallsBackToTheDefault() {
    StoreFixture f;
    // Written straight to the store, past the controller, which would have refused a field its
    // kind does not offer.
    runStore(f.store->setString("sort_field_album", "custom"));
    QCOMPARE(TrackSortController(TrackListKind::album, f.store).state().field, SortField::trackNumber);
  }

  void recentSearchesKeepEightNewestWithoutCaseTwins() {
    StoreFixture f;
    RecentSearches recent(f.store);
    QSignalSpy changes(&recent, &RecentSearches::stateChanged);
    recent.remember("   ");
    QCOMPARE(changes.size(), 0);
    recent.remember("beatles");
    // The text is trimmed, and an entry that differs only in case is replaced, so the newest
    // spelling remains.
    recent.remember("  Beatles ");
    QCOMPARE(recent.entries(), QStringList({"Beatles"}));
    for (int i = 1; i <= 8; ++i) recent.remember(QString("q%1").arg(i));
    QCOMPARE(recent.entries().size(), 8);
    QCOMPARE(recent.entries().first(), QString("q8"));
    QVERIFY(!recent.entries().contains("Beatles"));  // the ninth distinct search pushed it out

    // The list is full with q8 to q1, so this pushes q1 out. After the exact forget below, the
    // seven entries q8 to q2 are left to be stored.
    recent.remember("beatles");
    recent.forget("Beatles");  // exact text only
    QCOMPARE(recent.entries().first(), QString("beatles"));
    recent.forget("beatles");
    QVERIFY(!recent.entries().contains("beatles"));
    const QStringList stored = recent.entries();
    auto again = f.reopened(RecentSearches::kKey, stored);
    QCOMPARE(RecentSearches(again).entries(), stored);
    recent.clear();
    QVERIFY(recent.entries().isEmpty());
  }

  void displayFlagsDefaultToShownUntilSwitched() {
    StoreFixture f;
    DisplayPrefs prefs(f.store);
    QVERIFY(prefs.duration() && prefs.playCount());
    // Reading a default must not write it, so both keys are still absent.
    QVERIFY(!f.store->contains("show_duration") && !f.store->contains("show_play_count"));
    QSignalSpy changes(&prefs, &DisplayPrefs::stateChanged);
    prefs.setPlayCount(false);
    QVERIFY(prefs.duration());
    QVERIFY(!prefs.playCount());
    QCOMPARE(changes.size(), 1);
    auto again = f.reopened("show_play_count", false);
    QVERIFY(!again->contains("show_duration"));
    DisplayPrefs next(again);
    QVERIFY(next.duration() && !next.playCount());
  }

 private:
  // The task is taken by value and moved on, since waiting for it consumes it. When this returns,
  // the write has run to its end.
  static void runStore(qlm::Task<> write) { QCoro::waitFor(std::move(write)); }
};

QTEST_GUILESS_MAIN(ListDisplayStateTest)
#include "list_display_state_test.moc"
