/*
 * Checks how a search query is made out of untidy song data. Titles lose track numbers, file
 * extensions and video or remaster notes, placeholder tags count as missing, and artist lists
 * shrink to their first name. LyricsSearchQuery::fromTags puts these steps together for what a
 * file says about itself, while fromDetails takes the terms a user typed nearly as they are.
 * normalizeForMatch serves comparison only, and apiDuration gives the length in the form a request
 * can carry.
 */
#include <QtTest>

#include "core/lyrics/lyrics_search_query.h"

using qlm::LyricsSearchQuery;

class LyricsSearchQueryTest : public QObject {
  Q_OBJECT
 private slots:
  void cleansTitles_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    QTest::newRow("featuring in brackets") << "Song (feat. Other)"
                                           << "Song";
    QTest::newRow("trailing featuring") << "Song feat. Other"
                                        << "Song";
    QTest::newRow("trailing ft without dot") << "Song ft Other Person"
                                             << "Song";
    QTest::newRow("remaster note") << "Song [Remastered 2011]"
                                   << "Song";
    // The extension is recognised in capitals too, and the note in front of it still goes.
    QTest::newRow("official video and extension") << "Song (Official Video).MP3"
                                                  << "Song";
    QTest::newRow("several noise groups") << "Song {HD} (Lyric Video) [4K]"
                                          << "Song";
    QTest::newRow("live is no noise") << "Song (Live)"
                                      << "Song (Live)";
    // A leading number goes without any separator only if it is written with a zero, as track
    // numbers are. "7 Song" and "1999 - Song" may be real titles and stay whole.
    QTest::newRow("zero and digit") << "07 Song"
                                    << "Song";
    QTest::newRow("single digit stays") << "7 Song"
                                        << "7 Song";
    QTest::newRow("four digits stay") << "1999 - Song"
                                      << "1999 - Song";
    // A dot or a closing parenthesis marks the number as a track number, so no leading zero is
    // needed.
    QTest::newRow("number with dot") << "12. Song"
                                     << "Song";
    QTest::newRow("number with parenthesis") << "3) Song"
                                             << "Song";
    // Underscores count as blanks: the name reads as "03 - my song", and then the number and its
    // dash go.
    QTest::newRow("underscores") << "03_-_my_song"
                                 << "my song";
    // Cleaning would leave nothing to search for, so the title comes back unchanged.
    QTest::newRow("only noise stays as it was") << "(Official Video)"
                                                << "(Official Video)";
    QTest::newRow("outer dashes") << "\u2014 Song \u2013"
                                  << "Song";
    // The ideographic space, the no-break space and the plain blank become one blank together, and
    // the U+FEFF at the end is trimmed away.
    QTest::newRow("unusual blanks collapse") << "A\u3000\u00A0 B\uFEFF"
                                             << "A B";
    // The note is removed although it does not stand at the end of the whole text, and the line
    // break turns into a blank.
    QTest::newRow("a line break is not the end") << "Song (Official Video)\nmore"
                                                 << "Song more";
  }
  void cleansTitles() {
    QFETCH(QString, title);
    QFETCH(QString, expected);
    QCOMPARE(qlm::cleanTitle(title), expected);
  }

  // A title is cut before the patterns run, so a title made to make them backtrack (a flood of
  // open brackets and noise words) is cleaned at once instead of stalling a search.
  void longTitlesAreCapped() {
    // 20000 times ten characters make a title of 200000.
    QString hostile;
    for (int i = 0; i < 20000; ++i) hostile += "(official ";
    const QString cleaned = qlm::cleanTitle(hostile);
    QVERIFY(cleaned.size() <= qlm::kMaxSearchTermChars);
    QCOMPARE(qlm::cleanTitle(QString(1000, 'a')), QString(qlm::kMaxSearchTermChars, 'a'));
    // The leading blanks have to go before the cut; cutting first would keep nothing but blanks
    // and lose the name.
    QCOMPARE(qlm::primaryArtistOf(QString(100000, ' ') + "x"), QString("x"));
  }

  void meaningfulDropsPlaceholders_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");  // "-" for none
    QTest::newRow("text") << "  Band "
                          << "Band";
    QTest::newRow("empty") << "  "
                           << "-";
    QTest::newRow("unknown") << "UNKNOWN"
                             << "-";
    QTest::newRow("unknown artist") << "Unknown Artist"
                                    << "-";
    QTest::newRow("unknown album") << "unknown album"
                                   << "-";
    QTest::newRow("angle brackets") << "<unknown>"
                                    << "-";
    // Only a whole text that is a placeholder counts as missing; a real name that starts with
    // "Unknown" stays.
    QTest::newRow("other") << "Unknown Pleasures"
                           << "Unknown Pleasures";
  }
  void meaningfulDropsPlaceholders() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(qlm::meaningful(text).value_or("-"), expected);
  }

  void primaryArtist_data() {
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("expected");
    // Each list doubles as the name of its row. The separators are found in either case, and a
    // name without one comes back whole.
    for (const char* list : {"Artist feat. Other", "Artist, Other", "Artist / Other", "Artist x Other",
                             "Artist;Other", "Artist FT Other", "Artist"})
      QTest::newRow(list) << list << "Artist";
    // Nothing stands before the comma, so the whole text is kept rather than an empty artist.
    QTest::newRow("empty head") << ", Other"
                                << ", Other";
    // An x separates artists only as a word of its own, with blanks around it.
    QTest::newRow("x inside a word") << "Xzibit"
                                     << "Xzibit";
    QTest::newRow("featuring as a word start only") << "Artist featherweight"
                                                    << "Artist featherweight";
  }
  void primaryArtist() {
    QFETCH(QString, artist);
    QFETCH(QString, expected);
    QCOMPARE(qlm::primaryArtistOf(artist), expected);
  }

  void normalizesForMatching() {
    // Both sides of a comparison go through this function, so an accent missing on one side does
    // no harm.
    QCOMPARE(qlm::normalizeForMatch("Beyonc\u00E9"), qlm::normalizeForMatch("beyonce"));
    // One letter may become two, so the result can be longer than the input.
    QCOMPARE(qlm::normalizeForMatch("Stra\u00DFe"), QString("strasse"));
    QCOMPARE(qlm::normalizeForMatch("AC/DC"), QString("acdc"));
    QCOMPARE(qlm::normalizeForMatch("Beyonce\u0301"), QString("beyonce"));  // a combining mark goes
    // Letters of other scripts are kept and lowercased; dropping them would make all such titles
    // equal and empty.
    QCOMPARE(qlm::normalizeForMatch("\u041A\u0438\u043D\u043E"), QString("\u043A\u0438\u043D\u043E"));
    QCOMPARE(qlm::normalizeForMatch("\u6771\u4EAC 2020!"), QString("\u6771\u4EAC2020"));
    // The Polish l with stroke and the d with stroke do not decompose in Unicode, so removing
    // combining marks is not enough to turn them into l and d.
    QCOMPARE(qlm::normalizeForMatch("\u0141\u00F3d\u017A \u011Eda\u0111"), QString("lodzgdad"));
  }

  void queryFromTags() {
    // Title, artist and album are all placeholders, so the file name stands in. Cleaned, it reads
    // "Some Artist - Some Song", and the dash splits it into artist and title.
    const auto fromFile =
        LyricsSearchQuery::fromTags("Unknown Album", "Unknown Artist",
                                    "03. Some Artist - Some Song (Official Video).mp3", "unknown", 200);
    QCOMPARE(fromFile.title, QString("Some Song"));
    QCOMPARE(fromFile.artistName, QString("Some Artist"));
    QCOMPARE(fromFile.albumName, std::nullopt);
    QCOMPARE(fromFile.durationSec, 200.0);

    // With a known artist the title is not split, since its dash may belong to the song's name.
    QCOMPARE(LyricsSearchQuery::fromTags("", "Band", "f.mp3", "A - B", 1).title, QString("A - B"));
    const auto split = LyricsSearchQuery::fromTags("Album", "", "f.mp3", "A \u2013 B - C", 1);
    QCOMPARE(split.artistName, QString("A \u2013 B"));  // " - " is tried first
    QCOMPARE(split.title, QString("C"));
    QCOMPARE(split.albumName, QString("Album"));
    const auto enDash = LyricsSearchQuery::fromTags("", "", "f.mp3", "A \u2013 B", 1);
    QCOMPARE(enDash.artistName, QString("A"));
    QCOMPARE(enDash.title, QString("B"));
    // With nothing in front of the dash the artist is none, not an empty string.
    const auto leading = LyricsSearchQuery::fromTags("", "", "f.mp3", "- B", 1);
    QCOMPARE(leading.artistName, std::nullopt);
    QCOMPARE(leading.title, QString("B"));
  }

  void queryFromDetails() {
    // Blanks around the terms are trimmed, and an artist of blanks only becomes none.
    const auto q = LyricsSearchQuery::fromDetails({"  My (Official Video) ", QString("  ")}, 12.5);
    QCOMPARE(q.title, QString("My (Official Video)"));  // the user's terms are not cleaned
    QCOMPARE(q.artistName, std::nullopt);
    QCOMPARE(q.albumName, std::nullopt);
    QCOMPARE(q.durationSec, 12.5);
    QCOMPARE(LyricsSearchQuery::fromDetails({"t", QString(" Band ")}, 0).artistName, QString("Band"));
    // Guests are cut off typed names as well, but by primaryArtist().
    QCOMPARE(LyricsSearchQuery::fromDetails({"t", QString("A feat. B")}, 0).primaryArtist(), QString("A"));
  }

  void apiDuration_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("expected");  // -1 for none
    // The seconds are rounded first and then have to lie between 1 and 3600. 0.4 becomes 0 and
    // gives none, 0.5 becomes 1, 3600.4 becomes 3600 and still fits, and 3600.5 becomes 3601 and
    // gives none.
    QTest::newRow("0.4") << 0.4 << -1;
    QTest::newRow("0.5") << 0.5 << 1;
    QTest::newRow("181.5") << 181.5 << 182;
    QTest::newRow("3600.4") << 3600.4 << 3600;
    QTest::newRow("3600.5") << 3600.5 << -1;
    QTest::newRow("negative") << -5.0 << -1;
  }
  void apiDuration() {
    QFETCH(double, seconds);
    QFETCH(int, expected);
    LyricsSearchQuery q;
    q.durationSec = seconds;
    QCOMPARE(q.apiDuration().value_or(-1), expected);
  }
};

QTEST_GUILESS_MAIN(LyricsSearchQueryTest)
#include "lyrics_search_query_test.moc"
