/*
 * Checks the pure functions behind a track row: its title and detail for the chosen sort field,
 * the label of the scroll bubble, and the search filter. Tracks are built in memory and passed in
 * directly, with no database or event loop. The filter is tested both as a one-off pass over a
 * list and as an index built once and asked for matching row numbers, and the two must agree.
 */
#include <QtTest>

#include "features/library/row_texts.h"
#include "features/library/track_filter.h"
#include "track_fixtures.h"

using namespace qlm;
using qlm::test::idsOf;
using qlm::test::makeTrack;

class RowTextsTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs once before the other tests. The expected times are written in UTC, so the zone must be
  // fixed before the first date is formatted.
  void initTestCase() { qputenv("TZ", "UTC"); }

  void stripsOnlyAudioExtensions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("mp3") << "Intro.mp3"
                         << "Intro";
    QTest::newRow("upper case") << "Song.FLAC"
                                << "Song";
    QTest::newRow("caf is wider than importable") << "a.caf"
                                                  << "a";
    QTest::newRow("wma kept") << "song.wma"
                              << "song.wma";
    // Removing the extension here would leave an empty name.
    QTest::newRow("only a leading dot") << ".mp3"
                                        << ".mp3";
    // The last dot belongs to the folder, not to the file name after the slash, so nothing is cut.
    QTest::newRow("dot in a folder") << "dir.mp3/readme"
                                     << "dir.mp3/readme";
    // The ending after the last dot is "txt", which is no audio extension, so the "mp3" before it
    // stays too.
    QTest::newRow("last dot counts") << "a.mp3.txt"
                                     << "a.mp3.txt";
    QTest::newRow("no extension") << "Plain"
                                  << "Plain";
  }
  void stripsOnlyAudioExtensions() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(withoutAudioExtension(name), expected);
  }

  void choosesRowTextsByField() {
    // Title and file name differ on purpose, to show which one a field uses. The backslashes check
    // that a Windows path is split as well.
    Track t = makeTrack("1", "Intro.mp3", "C:\\x\\song.wma");
    t.artist = "Artist", t.album = "Album", t.genre = "Genre", t.trackNumber = 7;
    QCOMPARE(fileNameOf(t), QString("song.wma"));
    QCOMPARE(rowTitle(t, SortField::title), QString("Intro"));
    QCOMPARE(rowTitle(t, SortField::name), QString("song.wma"));
    QCOMPARE(rowDetail(t, SortField::album), QString("Album"));
    QCOMPARE(rowDetail(t, SortField::genre), QString("Genre"));
    QCOMPARE(rowDetail(t, SortField::trackNumber), QString("7"));
    // Duration has no detail text of its own here, so the row falls back to the artist.
    QCOMPARE(rowDetail(t, SortField::duration), QString("Artist"));
    QCOMPARE(fileNameOf(makeTrack("2", "x", "bare.mp3")), QString("bare.mp3"));
  }

  void formatsDatesInTheLocale() {
    Track t = makeTrack("1", "x");
    t.addedAt = 1709647200;  // 2024-03-05 14:00 UTC
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    QCOMPARE(formatAddedDay(t.addedAt, en), QString("05 Mar"));
    QCOMPARE(scrollLabel(t, SortField::date, en), QString("05 Mar"));
    // Locale data may put a narrow no-break space before PM. The expected text has a plain space
    // instead, so rowDetail must return a plain one too.
    QCOMPARE(rowDetail(t, SortField::date, en), QString("Mar 5, 2024 2:00\u202fPM").replace(u'\u202f', u' '));
    // The spelling of the short month is left open, as it depends on the locale data. Only the
    // day, the year and the 24-hour time are checked.
    const QString german = formatAddedDate(t.addedAt, QLocale(QLocale::German, QLocale::Germany));
    QVERIFY2(german.startsWith("5. M") && german.contains("2024") && german.endsWith("14:00"),
             qPrintable(german));
  }

  void labelsTheScrollBubble_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("label");
    QTest::newRow("accented capital")
        << QString::fromUtf8("été") << int(SortField::title) << QString::fromUtf8("É");
    QTest::newRow("empty title") << "" << int(SortField::title) << "#";
    QTest::newRow("name uses the file") << "zz" << int(SortField::name) << "F";
    QTest::newRow("artist") << "zz" << int(SortField::artist) << "P";
    QTest::newRow("other fields use the title") << "quiet" << int(SortField::size) << "Q";
    // The clef lies outside the basic plane and takes two UTF-16 units. Cutting after one QChar
    // would leave half a character.
    QTest::newRow("surrogate pair kept whole")
        << QString::fromUtf8("𝄞 clef") << int(SortField::title) << QString::fromUtf8("𝄞");
  }
  void labelsTheScrollBubble() {
    QFETCH(QString, title);
    QFETCH(int, field);
    QFETCH(QString, label);
    // Title, artist and file name start with different letters, so the label tells its source: F
    // for the file, P for "pop", Q for "quiet".
    Track t = makeTrack("1", title, "/songs/file.mp3");
    t.artist = "pop";
    QCOMPARE(scrollLabel(t, static_cast<SortField>(field)), label);
  }

  void filtersByTrimmedCaseInsensitiveQuery() {
    // This track matches through its genre alone, the next one through its file name.
    Track rock = makeTrack("rock", "One", "/songs/a.mp3");
    rock.genre = "Rock";
    Track file = makeTrack("file", "Two", "/songs/Rocket.mp3");
    Track other = makeTrack("other", "Three", "/songs/c.mp3");
    other.searchText = "rock";  // the stored search text is not what matches
    const TrackList tracks{rock, file, other};
    QCOMPARE(idsOf(filterTracks(tracks, "  ROCK ")), QStringList({"rock", "file"}));
    QCOMPARE(idsOf(filterTracks(tracks, "   ")), QStringList({"rock", "file", "other"}));
    // The titles carry no extension, so this matches through the file names, which are searched
    // with theirs.
    QCOMPARE(idsOf(filterTracks(tracks, ".mp3")), QStringList({"rock", "file", "other"}));
    QVERIFY(trackMatches(rock, ""));
    QVERIFY(!trackMatches(other, "rock"));

    const TrackSearchIndex index(tracks);
    // The index returns positions in the list it was built from, in list order: 0 is "rock" and 1
    // is "file".
    QCOMPARE(index.matchingRows("  ROCK "), QList<int>({0, 1}));
    QCOMPARE(index.matchingRows(""), QList<int>({0, 1, 2}));
    QCOMPARE(index.matchingRows("e"), QList<int>({0, 1, 2}));
    QCOMPARE(index.matchingRows("onet"), QList<int>());  // no match across two fields
  }
};

QTEST_GUILESS_MAIN(RowTextsTest)
#include "row_texts_test.moc"
