/*
 * Checks how LRCLIB records are matched to a song. pickBest chooses one record by itself, so it
 * must refuse when the title or the length does not fit, while orderCandidates only ranks and
 * trims a list and keeps records that pickBest would turn down. The helpers build records and
 * queries from a few values, and the tests compare ids, so each expectation reads as which record
 * wins or in what order they come.
 */
#include <QtTest>

#include "core/lyrics/lrclib_matching.h"

using qlm::LrclibRecord;
using qlm::LyricsSearchQuery;

namespace {

// Plain lyrics are set here for each record, so a test that wants an unusable one has to blank
// them itself.
LrclibRecord record(qint64 id, const QString& title, const QString& artist, std::optional<double> duration,
                    bool synced = false) {
  LrclibRecord r;
  r.id = id;
  r.trackName = title;
  r.artistName = artist;
  r.duration = duration;
  r.plainLyrics = "words";
  if (synced) r.syncedLyrics = "[00:01]words";
  return r;
}

LyricsSearchQuery query(const QString& title, std::optional<QString> artist, double duration) {
  return LyricsSearchQuery{title, std::move(artist), std::nullopt, duration};
}

// Returns -1 when nothing is picked, so the records of a test need ids of 0 or more.
qint64 pickedId(const QList<LrclibRecord>& records, const LyricsSearchQuery& q) {
  const auto best = qlm::pickBest(records, q);
  return best ? best->id : -1;
}

}  // namespace

// addColumn accepts only declared metatypes, and a QList counts as declared once its element type
// is; the scoring table needs this for its lists of records.
Q_DECLARE_METATYPE(LrclibRecord)

class LrclibMatchingTest : public QObject {
  Q_OBJECT
 private slots:
  void durationTolerance_data() {
    QTest::addColumn<double>("recordDuration");
    QTest::addColumn<bool>("considered");
    // The query lasts 200 s, and a difference of exactly 3 s still counts: 197.0 is 3.0 s short
    // and passes, 203.1 is 3.1 s long and does not.
    QTest::newRow("2.9 s off") << 202.9 << true;
    QTest::newRow("3.0 s off") << 197.0 << true;
    QTest::newRow("3.1 s off") << 203.1 << false;
  }
  void durationTolerance() {
    QFETCH(double, recordDuration);
    QFETCH(bool, considered);
    QCOMPARE(pickedId({record(1, "Song", "Band", recordDuration)}, query("Song", QString("Band"), 200)),
             considered ? 1 : -1);
  }

  void nothingIsPickedWithoutDurations() {
    // Title, artist and synced lyrics all fit, so only the unknown length can refuse the record. A
    // query duration of 0 means unknown, as nullopt does in a record.
    const QList<LrclibRecord> exact{record(1, "Song", "Band", 200, true)};
    QCOMPARE(pickedId(exact, query("Song", QString("Band"), 0)), -1);
    QCOMPARE(pickedId({record(1, "Song", "Band", std::nullopt, true)}, query("Song", QString("Band"), 200)),
             -1);
  }

  void unusableRecordsAreSkipped() {
    LrclibRecord blank = record(1, "Song", "Band", 200);
    blank.plainLyrics = " \n";
    // Copies the blank lyrics too, so the instrumental flag alone makes this record usable.
    LrclibRecord instrumental = blank;
    instrumental.id = 2;
    instrumental.instrumental = true;
    QCOMPARE(pickedId({blank}, query("Song", QString("Band"), 200)), -1);
    QCOMPARE(pickedId({blank, instrumental}, query("Song", QString("Band"), 200)), 2);
  }

  void scoring_data() {
    QTest::addColumn<QList<LrclibRecord>>("records");
    QTest::addColumn<qint64>("expected");
    // The weaker record is synced and comes first, which shows that an exact title outweighs both.
    QTest::newRow("exact title beats contained title")
        << QList{record(1, "Song (Live)", "Band", 200, true), record(2, "Song", "Band", 200)} << qint64(2);
    QTest::newRow("contained title still fits") << QList{record(1, "Song (Live)", "Band", 200)} << qint64(1);
    QTest::newRow("synced breaks an equal match")
        << QList{record(1, "Song", "Band", 200), record(2, "Song", "Band", 200, true)} << qint64(2);
    // Lengths are 2 s and 0.5 s off, so the second record wins although it comes later.
    QTest::newRow("equal scores: closer duration")
        << QList{record(1, "Song", "Band", 202), record(2, "Song", "Band", 199.5)} << qint64(2);
    // 201 and 199 are both 1 s away from 200, so the order of the answer decides.
    QTest::newRow("equal scores and distance: the first")
        << QList{record(1, "Song", "Band", 201), record(2, "Song", "Band", 199)} << qint64(1);
    QTest::newRow("accents and case do not matter")
        << QList{record(1, "SONG", "B\u00C4ND", 200)} << qint64(1);
    // The wrong artist has the synced lyrics here: a matching artist has to weigh more than synced
    // lyrics do.
    QTest::newRow("the artist adds to a matching title")
        << QList{record(1, "Song", "Other", 200, true), record(2, "Song", "Band", 200)} << qint64(2);
    // The title is what makes a record the song: an artist's other song is never taken on its own.
    QTest::newRow("artist alone never wins")
        << QList{record(1, "Another Hit", "Band", 200, true)} << qint64(-1);
  }
  void scoring() {
    QFETCH(QList<LrclibRecord>, records);
    QFETCH(qint64, expected);
    QCOMPARE(pickedId(records, query("Song", QString("Band"), 200)), expected);
  }

  void withoutArtistOnlyTheTitleCounts() {
    QCOMPARE(pickedId({record(1, "Song", "Anyone", 200)}, query("Song", std::nullopt, 200)), 1);
    QCOMPARE(pickedId({record(1, "Other", "Anyone", 200)}, query("Song", std::nullopt, 200)), -1);
  }

  void candidatesOrder() {
    // Only the first artist of "Band / Guest" is compared. Records 4, 2 and 3 match it and follow
    // by distance: 1 s, 10 s, unknown. Record 1 has the exact length but another artist, so it
    // comes last. The instrumental 9 has no text to offer and is left out, and the second record
    // with id 2 is dropped although its length fits better than the first one's.
    QList<LrclibRecord> records;
    LrclibRecord instrumental = record(9, "Song", "Band", 200);
    instrumental.plainLyrics.reset();
    instrumental.instrumental = true;
    records << record(1, "Song", "Cover Band", 200) << record(2, "Song", "BAND", 210) << instrumental
            << record(3, "Song", "Band", std::nullopt) << record(4, "Song", "Band", 201)
            << record(2, "Dup", "Band", 200);
    const auto ordered = qlm::orderCandidates(records, query("Song", QString("Band / Guest"), 200));
    QList<qint64> ids;
    for (const auto& r : ordered) ids << r.id;
    QCOMPARE(ids, (QList<qint64>{4, 2, 3, 1}));
    QCOMPARE(ordered[1].trackName, QString("Song"));  // the first of an id is kept

    // Without an artist every record ranks alike; without a duration the answer's order stays.
    const auto noArtist = qlm::orderCandidates(records, query("Song", std::nullopt, 0));
    // The instrumental and the repeated id are left out here too; what remains stands in the order
    // it was added.
    ids.clear();
    for (const auto& r : noArtist) ids << r.id;
    QCOMPARE(ids, (QList<qint64>{1, 2, 3, 4}));
  }

  void atMostTwentyCandidates() {
    QList<LrclibRecord> many;
    // Ids 0 to 29 are 0 to 29 s off, so the list is already sorted and the cut after twenty leaves
    // id 19 last. Records more than 3 s off stay in, unlike with pickBest.
    for (int i = 0; i < 30; ++i) many << record(i, "Song", "Band", 200 + i);
    const auto ordered = qlm::orderCandidates(many, query("Song", QString("Band"), 200));
    QCOMPARE(ordered.size(), 20);
    QCOMPARE(ordered.back().id, 19);
  }
};

QTEST_GUILESS_MAIN(LrclibMatchingTest)
#include "lrclib_matching_test.moc"
