/*
 * Exercises sorting of track lists and the step that turns a stored preference into a sort field
 * and direction. Input lists are tiny and results are compared as lists of ids, so a wrong order
 * shows up directly. The data-driven tests carry enums as int columns and cast them back just
 * before the call. The slots share no state and can run in any order.
 */
#include <QtTest>

#include "features/library/sort_choice.h"
#include "features/library/track_sorting.h"
#include "track_fixtures.h"

using namespace qlm;
using qlm::test::idsOf;
using qlm::test::makeTrack;
using qlm::test::titlesOf;
using qlm::test::tracksTitled;

class TrackSortingTest : public QObject {
  Q_OBJECT
 private slots:
  void sortsTitlesNaturallyAndStably() {
    // The ids follow the position in this list, so "Track 10" is t0 and the last "same" is t4.
    // Ascending order ignores case and compares digits as numbers: Same, same, Track 1, track 2,
    // Track 10. The two equal titles keep their given order, t2 before t4.
    const TrackList tracks = tracksTitled({"Track 10", "track 2", "Same", "Track 1", "same"});
    QCOMPARE(idsOf(sortTracks(tracks, {SortField::title, true})),
             QStringList({"t2", "t4", "t3", "t1", "t0"}));
    // Descending reverses the whole result, so equal keys come in reverse given order.
    QCOMPARE(idsOf(sortTracks(tracks, {SortField::title, false})),
             QStringList({"t0", "t1", "t3", "t4", "t2"}));
  }

  // Each row holds the ids in the order expected for ascending = true. The tracks a, b and c are
  // built in the test function below, with values chosen so that the three differ in each sorted
  // field.
  void sortsEveryFieldByItsKey_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QStringList>("ascending");
    // The keys are "x 10", "x 9" and "x 11", which gives b, a, c. Comparing whole paths would put
    // a first, so this also checks that the directory is cut off at a backslash as well as at a
    // slash.
    QTest::newRow("name uses the file name") << int(SortField::name) << QStringList{"b", "a", "c"};
    // For dates and the two play statistics, ascending = true means the largest value first: 300,
    // 200, 100 gives c, a, b.
    QTest::newRow("date newest first") << int(SortField::date) << QStringList{"c", "a", "b"};
    // Abba, bee, Zed needs a comparison that ignores case; by character code "Zed" would come
    // before "bee".
    QTest::newRow("artist") << int(SortField::artist) << QStringList{"c", "b", "a"};
    QTest::newRow("album") << int(SortField::album) << QStringList{"a", "c", "b"};
    QTest::newRow("genre") << int(SortField::genre) << QStringList{"b", "c", "a"};
    QTest::newRow("track number") << int(SortField::trackNumber) << QStringList{"c", "a", "b"};
    QTest::newRow("duration") << int(SortField::duration) << QStringList{"b", "c", "a"};
    QTest::newRow("size") << int(SortField::size) << QStringList{"a", "b", "c"};
    QTest::newRow("custom keeps given order") << int(SortField::custom) << QStringList{"a", "b", "c"};
    // Track c has lastPlayedAt 0 and lands last, after 90 and 50.
    QTest::newRow("recently played first") << int(SortField::recentlyPlayed) << QStringList{"b", "a", "c"};
    QTest::newRow("most played first") << int(SortField::mostPlayed) << QStringList{"c", "b", "a"};
  }
  void sortsEveryFieldByItsKey() {
    QFETCH(int, field);
    QFETCH(QStringList, ascending);
    Track a = makeTrack("a", "Zeta", "/music/x 10.mp3");
    a.addedAt = 200, a.artist = "Zed", a.album = "Alpha", a.genre = "Rock", a.trackNumber = 2;
    a.durationMs = 300, a.sizeBytes = 1, a.lastPlayedAt = 50, a.playCount = 1;
    Track b = makeTrack("b", "Alpha", "C:\\music\\x 9.flac");
    b.addedAt = 100, b.artist = "bee", b.album = "Gamma", b.genre = "Blues", b.trackNumber = 3;
    b.durationMs = 100, b.sizeBytes = 2, b.lastPlayedAt = 90, b.playCount = 2;
    Track c = makeTrack("c", "Mid", "x 11.ogg");
    c.addedAt = 300, c.artist = "Abba", c.album = "beta", c.genre = "Pop", c.trackNumber = 1;
    c.durationMs = 200, c.sizeBytes = 3, c.lastPlayedAt = 0, c.playCount = 3;
    const TrackList tracks{a, b, c};
    // Back from the int column to the enum that sortTracks takes.
    const auto f = static_cast<SortField>(field);
    QCOMPARE(idsOf(sortTracks(tracks, {f, true})), ascending);
    // No two tracks tie, so the opposite direction must be the exact mirror. That holds for the
    // custom field too, where the given a, b, c becomes c, b, a.
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    QCOMPARE(idsOf(sortTracks(tracks, {f, false})), descending);
  }

  // Covers the sizes where there is nothing to compare: one track with descending order, and an
  // empty list.
  void shortListsComeBackAsGiven() {
    const TrackList one = tracksTitled({"b"});
    QCOMPARE(idsOf(sortTracks(one, {SortField::title, false})), QStringList({"t0"}));
    QVERIFY(sortTracks({}, {SortField::title, true}).isEmpty());
  }

  // A null QString stands for no stored field and an invalid QVariant for no stored direction, so
  // the default rows test a kind with nothing saved.
  void resolvesStoredChoices_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("storedField");
    QTest::addColumn<QVariant>("storedAscending");
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("ascending");
    const QVariant none;
    QTest::newRow("library default") << int(TrackListKind::library) << QString() << none
                                     << int(SortField::name) << true;
    QTest::newRow("album default") << int(TrackListKind::album) << QString() << none
                                   << int(SortField::trackNumber) << true;
    QTest::newRow("smart default") << int(TrackListKind::smart) << QString() << none << int(SortField::custom)
                                   << true;
    QTest::newRow("stored offered field") << int(TrackListKind::library) << "mostPlayed" << QVariant(false)
                                          << int(SortField::mostPlayed) << false;
    // A known field name is still refused if the kind does not offer it, and the album default
    // takes its place.
    QTest::newRow("custom not offered for albums")
        << int(TrackListKind::album) << "custom" << none << int(SortField::trackNumber) << true;
    // An unknown name falls back to the playlist's default field, which is name even though
    // playlists also offer custom.
    QTest::newRow("unknown name") << int(TrackListKind::playlist) << "bogus" << QVariant(true)
                                  << int(SortField::name) << true;
    QTest::newRow("playlist custom") << int(TrackListKind::playlist) << "custom" << none
                                     << int(SortField::custom) << true;
  }
  void resolvesStoredChoices() {
    QFETCH(int, kind);
    QFETCH(QString, storedField);
    QFETCH(QVariant, storedAscending);
    QFETCH(int, field);
    QFETCH(bool, ascending);
    const auto k = static_cast<TrackListKind>(kind);
    // The check is isNull, not isEmpty: only a null string becomes "nothing stored", while an
    // empty but non-null one would be passed on as a stored name.
    const auto choice =
        resolveSortChoice(k, storedField.isNull() ? std::nullopt : std::optional(storedField),
                          storedAscending.isValid() ? std::optional(storedAscending.toBool()) : std::nullopt);
    QCOMPARE(int(choice.field), field);
    QCOMPARE(choice.ascending, ascending);
  }

  void namesPreferenceKeysAfterTheKind() {
    QCOMPARE(sortFieldKey(TrackListKind::library), QString("sort_field_library"));
    QCOMPARE(sortAscendingKey(TrackListKind::favorites), QString("sort_ascending_favorites"));
    // A field must survive the trip through its stored name, otherwise a saved choice would come
    // back as a different one.
    for (SortField f : sortFieldsFor(TrackListKind::playlist)) QCOMPARE(sortFieldNamed(sortFieldName(f)), f);
    // Smart lists offer no fields at all, which fits their custom default above.
    QVERIFY(sortFieldsFor(TrackListKind::smart).isEmpty());
    QVERIFY(!sortFieldsFor(TrackListKind::library).contains(SortField::custom));
    QVERIFY(!sortFieldsFor(TrackListKind::library).contains(SortField::genre));
  }
};

// Runs under a QCoreApplication, so no display is needed. The .moc include has to follow because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TrackSortingTest)
#include "track_sorting_test.moc"
