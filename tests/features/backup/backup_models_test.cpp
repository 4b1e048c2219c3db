/*
 * Reads backup lists from JSON text and checks what becomes of each field, good or bad. Small
 * helpers wrap a test's fragment in a valid header and hand the parsed value to
 * BackupContents::fromJson, whose result is compared field by field. Two levels of strictness are
 * held apart: a wrong format or version refuses the whole list with notABackup, while a bad item
 * is skipped and a bad value inside a good item takes its default. The last test covers the text
 * forms of the errors and their lookup by number.
 */
#include <QtTest>

#include <QJsonDocument>

#include "features/backup/backup_error.h"
#include "features/backup/backup_models.h"

namespace {

// Text that does not parse, or that is not an object, becomes an empty object here, so a typo in a
// test's JSON shows up as a refused list and not as a parse error.
QJsonValue json(const QByteArray& text) { return QJsonDocument::fromJson(text).object(); }

// `body` is placed straight after the header's last comma and before the closing brace, so it must
// be one or more complete members without a comma at the end.
QByteArray list(const QByteArray& body) {
  return R"({"format":"quilmera-desktop-backup","version":1,"createdAt":5,)" + body + "}";
}

}  // namespace

class BackupModelsTest : public QObject {
  Q_OBJECT
 private slots:
  void readsACompleteList() {
    const qlm::BackupContents contents = qlm::BackupContents::fromJson(json(list(R"(
      "tracks":[{"id":"t1","file":"Artist/Song.mp3","title":"Song","artist":"Artist","album":"Album",
                 "genre":"Rock","trackNumber":3,"durationMs":215432,"sizeBytes":4000,"addedAt":10,
                 "lastPlayedAt":20,"lastPlayedProgress":12.5,"playCount":7,"isFavorite":true,
                 "favoriteOrder":2}],
      "playlists":[{"id":"p1","name":"Mix","createdAt":30,"tracks":["t1","t1"]}],
      "plays":[{"id":"s1","trackId":"t1","playedAt":40,"startSec":1.5,"endSec":9,"playedSec":7.5}])")));
    // The values are given by position and must follow the field order of BackupTrack; the last
    // four are lastPlayedProgress, playCount, isFavorite and favoriteOrder.
    const qlm::BackupTrack track{
        "t1", "Artist/Song.mp3", "Song", "Artist", "Album", "Rock", 3, 215432, 4000, 10, 20, 12.5, 7, true,
        2};
    QCOMPARE(contents.tracks, QList<qlm::BackupTrack>{track});
    // A track may stand in a playlist more than once, and both entries are kept.
    QCOMPARE(contents.playlists, QList<qlm::BackupPlaylist>({{"p1", "Mix", 30, {"t1", "t1"}}}));
    QCOMPARE(contents.plays, QList<qlm::BackupPlay>({{"s1", "t1", 40, 1.5, 9, 7.5}}));
    // The text has no "events" member at all, which is accepted and gives an empty list.
    QVERIFY(contents.events.isEmpty());
  }

  void refusesOtherLists_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("not an object") << QByteArray("[1]") << "not a desktop backup list";
    // The format name is compared with regard to case.
    QTest::newRow("format in other case")
        << QByteArray(R"({"format":"Quilmera-Desktop-Backup","version":1})") << "not a desktop backup list";
    QTest::newRow("other product") << QByteArray(R"({"format":"other-backup","version":1})")
                                   << "not a desktop backup list";
    // A version that is text is not converted: "1" is reported as version 0, the same as a version
    // that is absent.
    QTest::newRow("version as text") << QByteArray(R"({"format":"quilmera-desktop-backup","version":"1"})")
                                     << "backup list version 0";
    QTest::newRow("no version") << QByteArray(R"({"format":"quilmera-desktop-backup"})")
                                << "backup list version 0";
    QTest::newRow("version 2") << QByteArray(R"({"format":"quilmera-desktop-backup","version":2})")
                               << "backup list version 2";
  }
  void refusesOtherLists() {
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    // The array case is kept as an array here; the json() helper would turn it into an empty
    // object and the first row would no longer test what it says.
    const QJsonDocument document = QJsonDocument::fromJson(text);
    const QJsonValue value =
        document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    try {
      qlm::BackupContents::fromJson(value);
      QFAIL("read a list it should refuse");
    } catch (const qlm::BackupException& error) {
      QCOMPARE(error.error(), qlm::BackupError::notABackup);
      QCOMPARE(error.message(), message);
    }
  }

  void roundsVersionsToOne() {
    // 0.5 rounds up to 1 and 1.4 down to 1, so both are accepted. Neither text has any lists,
    // which is no reason to refuse it.
    for (const char* version : {"0.5", "1.4"}) {
      const QByteArray text = QByteArray(R"({"format":"quilmera-desktop-backup","version":)") + version + "}";
      QCOMPARE(qlm::BackupContents::fromJson(json(text)).tracks.size(), 0);
    }
  }

  void skipsOrFillsItems() {
    // Of the four tracks only "b" is usable: "a" has an empty file, the next has a number as its
    // id, and the third is no object. The bad values inside "b" must not cost the track itself.
    const qlm::BackupContents contents = qlm::BackupContents::fromJson(json(list(R"(
      "tracks":[{"id":"a","file":""},{"id":5,"file":"x.mp3"},"not an object",
                {"id":"b","file":"b.mp3","title":"","isFavorite":1,"durationMs":1234.5,"sizeBytes":-2.5,
                 "trackNumber":"7","addedAt":1e300}],
      "playlists":[{"id":"p","name":"P","tracks":[1,"","t",null,"u"]},{"id":"q","name":"Q"},{"id":"r","name":""}],
      "plays":[{"id":"s","trackId":""},{"id":"s2","trackId":"b","startSec":"1"}])")));
    QCOMPARE(contents.tracks.size(), 1);
    const qlm::BackupTrack& track = contents.tracks.first();
    QCOMPARE(track.id, "b");
    // An empty title is treated like the absent artist: both become "Unknown".
    QCOMPARE(track.title, "Unknown");
    QCOMPARE(track.artist, "Unknown");
    // The number 1 is not taken for true, just as the text "7" is not taken for a track number
    // below.
    QCOMPARE(track.isFavorite, false);
    QCOMPARE(track.durationMs, 1235);
    QCOMPARE(track.sizeBytes, 0);  // no file has a negative size
    QCOMPARE(track.trackNumber, 0);
    QCOMPARE(track.addedAt, 0);  // beyond any time: the default
    // "q" has no track list and is kept empty; "r" is dropped for its empty name.
    QCOMPARE(contents.playlists.size(), 2);
    // From 1, "", "t", null and "u" only the non-empty texts remain, in their order.
    QCOMPARE(contents.playlists[0].tracks, QStringList({"t", "u"}));
    QVERIFY(contents.playlists[1].tracks.isEmpty());
    // The first play is dropped because its trackId is empty. The second stays, with 0 for the
    // start that was given as text.
    QCOMPARE(contents.plays.size(), 1);
    QCOMPARE(contents.plays[0].startSec, 0.0);
  }

  // A number that no real library holds takes the field's default; one inside the bounds, even
  // at them, is kept (rounded halves away from zero).
  void numbersOutsideTheirFieldsRangeTakeTheDefault_data() {
    QTest::addColumn<QByteArray>("track");
    QTest::addColumn<QByteArray>("play");
    // The upper bound of playedAt is tested from both sides: 253402300799 is kept here, and
    // 253402300800 in the next row becomes 0. A favoriteOrder of -2 is kept as well, unlike a
    // negative count or size; only one as low as -1e10 gives 0.
    QTest::addColumn<QList<double>>("expected");  // duration, added, size, count, order, progress,
                                                  // played at, played seconds
    QTest::newRow("in range") << QByteArray(R"("durationMs":215432.5,"addedAt":1700000000,"sizeBytes":4e9,
        "playCount":7,"favoriteOrder":-2,"lastPlayedProgress":12.5)")
                              << QByteArray(R"("playedAt":253402300799,"playedSec":31622400)")
                              << QList<double>{215433, 1700000000, 4e9, 7, -2, 12.5, 253402300799, 31622400};
    QTest::newRow("far too large") << QByteArray(R"("durationMs":1e308,"addedAt":1e300,"sizeBytes":1e20,
        "playCount":1e10,"favoriteOrder":1e10,"lastPlayedProgress":1e308)")
                                   << QByteArray(R"("playedAt":253402300800,"playedSec":1e300)")
                                   << QList<double>{0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("far too small") << QByteArray(R"("durationMs":-1,"addedAt":-1e300,"sizeBytes":-5,
        "playCount":-1,"favoriteOrder":-1e10,"lastPlayedProgress":-0.5)")
                                   << QByteArray(R"("playedAt":-1,"playedSec":-1e308)")
                                   << QList<double>{0, 0, 0, 0, 0, 0, 0, 0};
  }
  void numbersOutsideTheirFieldsRangeTakeTheDefault() {
    QFETCH(QByteArray, track);
    QFETCH(QByteArray, play);
    QFETCH(QList<double>, expected);
    // Each row's fragment follows a member that ends in a comma, so the fragment must not be empty
    // or end in a comma itself.
    const qlm::BackupContents contents =
        qlm::BackupContents::fromJson(json(list(R"("tracks":[{"id":"a","file":"a.mp3",)" + track +
                                                R"(}],"plays":[{"id":"p","trackId":"a",)" + play + "}]")));
    // A number out of range costs only its field; the track and the play are still there.
    QCOMPARE(contents.tracks.size(), 1);
    QCOMPARE(contents.plays.size(), 1);
    const qlm::BackupTrack& t = contents.tracks.first();
    const qlm::BackupPlay& p = contents.plays.first();
    // Everything becomes a double so that one list can hold it. The whole numbers used here are
    // far below 2^53, so the conversion changes none of them. The order must match the comment at
    // the "expected" column.
    const QList<double> got{
        double(t.durationMs),    double(t.addedAt),    double(t.sizeBytes), double(t.playCount),
        double(t.favoriteOrder), t.lastPlayedProgress, double(p.playedAt),  p.playedSec};
    QCOMPARE(got, expected);
  }

  void listsThatAreNotListsGiveNothing() {
    // An object where the track list should be is not read as a single track, and the number 7
    // gives no plays; neither makes fromJson throw.
    const qlm::BackupContents contents =
        qlm::BackupContents::fromJson(json(list(R"("tracks":{"id":"a","file":"a.mp3"},"plays":7)")));
    QVERIFY(contents.tracks.isEmpty());
    QVERIFY(contents.plays.isEmpty());
  }

  void errorsHaveTheirTextForms() {
    const qlm::BackupException error(qlm::BackupError::noSpace, "x");
    QCOMPARE(error.toString(), "BackupException(noSpace: x)");
    // what() has to give the same text as toString(), so code that catches only std::exception
    // still sees the kind of error.
    QCOMPARE(QString::fromUtf8(error.what()), "BackupException(noSpace: x)");
    QCOMPARE(qlm::backupErrorText(qlm::BackupError::importRunning), "BackupError.importRunning");
    QCOMPARE(qlm::backupErrorAt(0), qlm::BackupError::notABackup);
    QCOMPARE(qlm::backupErrorAt(3), qlm::BackupError::failed);
    // A number beyond the known errors falls back to `failed`, so an unknown value still gives a
    // usable error.
    QCOMPARE(qlm::backupErrorAt(9), qlm::BackupError::failed);
  }
};

QTEST_GUILESS_MAIN(BackupModelsTest)
#include "backup_models_test.moc"
