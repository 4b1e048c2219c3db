/*
 * Checks writeIosLibrary, which fills a copy of a template Realm with a backup and puts it at the
 * destination. One sample library with repeated ids, dangling references and history goes through
 * two checks: a round trip through readIosLibrary, which shows what a restore gives back, and a
 * raw look at the rows, which shows what the phone finds. The failure tests hand over templates
 * that are missing, damaged or differently shaped, and require that neither a destination file nor
 * a work copy remains.
 */
#include <QtConcurrent>
#include <QtTest>

#include "core/utils/file_error.h"
#include "features/backup/phone_library/ios_library_reader.h"
#include "features/backup/phone_library/ios_library_realm.h"
#include "features/backup/phone_library/ios_library_writer.h"
#include "ios_library_fixture.h"

using namespace qlm;
using qlm::test::RawColumn;
using qlm::test::RawRealm;
using qlm::test::RawTable;

namespace {

BackupTrack track(const QString& id, const QString& file) {
  BackupTrack t;
  t.id = id;
  t.file = file;
  // Texts that survive the round trip unchanged, since an empty one would come back as "Unknown".
  t.title = t.artist = t.album = t.genre = "Unknown";
  return t;
}

/// A library with everything the phone file cannot keep as it is: repeated ids, entries and plays
/// of tracks that are not in the backup, rounding, and import and remove history.
BackupContents sampleLibrary() {
  BackupContents c;
  BackupTrack first = track("t1", "Artist/Song.mp3");
  // Left empty on purpose: the file gets "Unknown" in its place.
  first.title = "";
  first.artist = "Ann";
  first.album = "Album";
  first.genre = "Jazz";
  first.trackNumber = 4;
  first.durationMs = 215432;
  // Larger than a 32-bit number can hold, so a narrowed size would show.
  first.sizeBytes = 5'000'000'000;
  first.addedAt = 1'700'000'000;
  first.lastPlayedAt = 1'700'000'500;
  // Has no exact 32-bit form, so it comes back as double(12.345678f) and not as this number.
  first.lastPlayedProgress = 12.345678;
  first.playCount = 7;
  first.isFavorite = true;
  first.favoriteOrder = 3;
  BackupTrack second = track("t2", "b.flac");
  second.durationMs = 1500;
  second.favoriteOrder = 5;  // not a favorite: the phone keeps no order for it
  // The id is the primary key in the phone file, so just one "t1" can be kept, and the tests
  // expect the first.
  BackupTrack repeated = track("t1", "other.mp3");
  repeated.title = "Second of that id";
  c.tracks = {first, second, repeated};

  // "gone" is no track of this backup and has to drop out, while the second "t1" in the same
  // playlist is a real entry and stays.
  c.playlists = {{"p1", "Mix", 1'600'000'000, {"t1", "gone", "t2", "t1"}},
                 {"p1", "Same id again", 1, {"t2"}},
                 {"p2", "Empty", 5, {}}};
  c.plays = {{"s1", "t1", 1'700'000'100, 1.25, 31.5, 30.1},
             {"s2", "gone", 1'700'000'200, 0, 10, 10},
             {"s3", "t2", 1'700'000'300, 0, 0, 0},
             {"s1", "t2", 1'700'000'400, 0, 9, 9}};
  // The flag tells imports (true) from removals (false), and the last number says how many Stats
  // rows to write. That makes 3 removal rows and 2 import rows; the counts of 0 and -1 add none.
  c.events = {{false, 1'650'000'000, 3}, {true, 1'640'000'000, 2}, {true, 1, 0}, {false, 1, -1}};
  return c;
}

QString writeSample(const QTemporaryDir& dir, const BackupContents& contents = sampleLibrary()) {
  const QString templatePath = dir.filePath("template.realm");
  qlm::test::copyTemplate(templatePath);
  const QString destination = dir.filePath("default.realm");
  // Template and destination share the temporary folder, so the returned path is good only as long
  // as the caller keeps `dir` alive.
  writeIosLibrary(contents, destination, templatePath);
  return destination;
}

QStringList leftovers(const QTemporaryDir& dir) {
  // The pattern wants a dot before "template", so it finds "default.realm.template" and whatever
  // is named after it, but not the "template.realm" that writeSample puts there itself.
  return QDir(dir.path()).entryList({"*.template*"}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// A random (version 4) UUID in capitals: the third group starts with 4 and the fourth with 8, 9, A
// or B. Lower-case digits do not match.
const QRegularExpression kUpperUuid("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");

}  // namespace

class IosLibraryWriterTest : public QObject {
  Q_OBJECT
 private slots:
  void aRestoreGivesBackWhatThePhoneFileKeeps() {
    QTemporaryDir dir;
    const BackupContents back = readIosLibrary(writeSample(dir));

    BackupTrack first = sampleLibrary().tracks[0];
    first.title = "Unknown";
    // 215432 ms is stored as 215 s and read as 215 * 1000.
    first.durationMs = 215000;
    first.lastPlayedProgress = double(12.345678f);
    BackupTrack second = sampleLibrary().tracks[1];
    second.durationMs = 2000;
    // The reader hands out the order of a non-favorite if one is stored, so the 0 shows that the
    // writer left out the 5.
    second.favoriteOrder = 0;
    QCOMPARE(back.tracks, (QList<BackupTrack>{first, second}));

    QCOMPARE(back.playlists.size(), 2);
    QCOMPARE(back.playlists[0], (BackupPlaylist{"p1", "Mix", 1'600'000'000, {"t1", "t2", "t1"}}));
    QCOMPARE(back.playlists[1], (BackupPlaylist{"p2", "Empty", 5, {}}));

    // s2 belongs to no written track, s3 has not played, the second s1 repeats an id; the history
    // rows are not listens.
    QCOMPARE(back.plays, (QList<BackupPlay>{{"s1", "t1", 1'700'000'100, 1.25, 31.5, double(30.1f)}}));
    // The import and remove history is written as Stats rows without a track, and the reader takes
    // no events back from them.
    QVERIFY(back.events.isEmpty());
  }

  void theFileHoldsThePhoneRowsByItsOwnSchema() {
    QTemporaryDir dir;
    const QString path = writeSample(dir);
    RawRealm file(path, true);
    QCOMPARE(file.schemaVersion(), uint64_t(7));

    const auto music = file.rows("Music");
    QCOMPARE(music.size(), size_t(2));
    // Looks the row up by its id and does not rely on the order in which the table returns its
    // rows.
    const QVariantMap t1 = music[0]["id"] == "t1" ? music[0] : music[1];
    QCOMPARE(t1["name"], QVariant("Artist/Song.mp3"));
    QCOMPARE(t1["url"], QVariant("/songs/Artist/Song.mp3"));
    QCOMPARE(t1["title"], QVariant("Unknown"));
    QCOMPARE(t1["duration"], QVariant(qint64(215)));
    QCOMPARE(t1["size"], QVariant(qint64(5'000'000'000)));
    QCOMPARE(t1["addedDate"], QVariant(1'700'000'000.0));
    QCOMPARE(t1["lastPlayedProgress"], QVariant(12.345678f));
    QCOMPARE(t1["order"], QVariant(qint64(3)));
    QCOMPARE(t1["isFavorite"], QVariant(true));

    QCOMPARE(file.rows("Playlist").size(), size_t(2));
    QCOMPARE(file.rows("Playlist")[0]["isEditable"], QVariant(true));
    const auto entries = file.rows("PlaylistMusic");
    QCOMPARE(entries.size(), size_t(3));
    // Keyed by order, so the map sorts the entries. Two entries with the same order would collapse
    // into one, and the comparison below would fail.
    QMap<qint64, QString> byOrder;
    for (const auto& e : entries) {
      QVERIFY2(kUpperUuid.match(e["id"].toString()).hasMatch(), qPrintable(e["id"].toString()));
      QCOMPARE(e["playlistID"], QVariant("p1"));
      byOrder.insert(e["order"].toLongLong(), e["MusicID"].toString());
    }
    // The numbering runs over the entries that were written: leaving out "gone" makes no gap
    // between 0 and 1.
    QCOMPARE(byOrder, (QMap<qint64, QString>{{0, "t1"}, {1, "t2"}, {2, "t1"}}));

    int removed = 0, imported = 0;
    for (const auto& stat : file.rows("Stats")) {
      if (stat["id"] == "s1") {
        QCOMPARE(stat["trackId"], QVariant("t1"));
        QCOMPARE(stat["startTime"], QVariant(1.25f));
        QCOMPARE(stat["playedTime"], QVariant(30.1f));
        continue;
      }
      // A play with a track but no played time is not a history row, so the checks below do not
      // apply to it.
      if (stat["id"] == "s3") continue;
      // What is left must be history with an id made by the writer. A row for "s2", whose track is
      // not in the backup, would fail here.
      QVERIFY2(kUpperUuid.match(stat["id"].toString()).hasMatch(), qPrintable(stat["id"].toString()));
      QCOMPARE(stat["trackId"], QVariant(""));
      const bool isRemove = stat["isdeleted"].toBool();
      QCOMPARE(stat["isImported"].toBool(), !isRemove);
      // date() is the day in the local time zone, so the day, month and year columns are expected
      // in local time and not in UTC.
      const QDate day = QDateTime::fromSecsSinceEpoch(isRemove ? 1'650'000'000 : 1'640'000'000).date();
      QCOMPARE(stat["createdDate"], QVariant(qint64(day.day())));
      QCOMPARE(stat["createdMonth"], QVariant(qint64(day.month())));
      QCOMPARE(stat["createdYear"], QVariant(qint64(day.year())));
      ++(isRemove ? removed : imported);
    }
    // The counts of the sample's events: 3 removals, 2 imports, and nothing from the events with 0
    // and -1.
    QCOMPARE(removed, 3);
    QCOMPARE(imported, 2);
  }

  void durationsBecomeWholeSeconds_data() {
    QTest::addColumn<qint64>("durationMs");
    QTest::addColumn<qint64>("storedSeconds");
    QTest::newRow("215 432 ms") << qint64(215432) << qint64(215);
    QTest::newRow("a half rounds up") << qint64(1500) << qint64(2);
    QTest::newRow("just below a half") << qint64(1499) << qint64(1);
    // Adding 500 and dividing would give -1 here, since integer division cuts toward zero.
    QTest::newRow("a negative half rounds away from zero") << qint64(-1500) << qint64(-2);
    QTest::newRow("nothing") << qint64(0) << qint64(0);
  }
  void durationsBecomeWholeSeconds() {
    QFETCH(qint64, durationMs);
    QFETCH(qint64, storedSeconds);
    BackupContents c;
    BackupTrack t = track("t", "t.mp3");
    t.durationMs = durationMs;
    c.tracks = {t};
    QTemporaryDir dir;
    const QString path = writeSample(dir, c);
    {
      RawRealm file(path, true);
      QCOMPARE(file.rows("Music")[0]["duration"], QVariant(storedSeconds));
    }
    // The rounding is not undone by reading: 1499 ms is stored as 1 s and returns as 1000 ms.
    QCOMPARE(readIosLibrary(path).tracks[0].durationMs, storedSeconds * 1000);
  }

  void replacesWhatIsAtTheDestinationAndLeavesNoWorkCopy() {
    QTemporaryDir dir;
    const QString destination = dir.filePath("default.realm");
    // The destination, a lock file and an abandoned work copy, all filled with bytes that are no
    // Realm. The writer has to clear or replace them, since opening one as it is would fail.
    for (const QString& stale : {destination, destination + ".lock", destination + ".template"}) {
      QFile f(stale);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("stale bytes");
    }
    writeSample(dir);
    QCOMPARE(readIosLibrary(destination).tracks.size(), 2);
    QCOMPARE(leftovers(dir), QStringList());
  }

  void aTemplateThatDoesNotFitFailsAndLeavesNoWorkCopy_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");  // empty: the whole table is left out
    QTest::addColumn<int>("newType");     // -1: the column is left out
    QTest::addColumn<QString>("message");
    QTest::newRow("no Stats table") << "Stats"
                                    << "" << -1
                                    << "BackupException(failed: the iPhone template has no Stats table)";
    QTest::newRow("no Playlist table")
        << "Playlist"
        << "" << -1 << "BackupException(failed: the iPhone template has no Playlist table)";
    QTest::newRow("a float column that is a double")
        << "Stats"
        << "startTime" << int(RLM_PROPERTY_TYPE_DOUBLE) << "'startTime' is a double column, not a float one";
    QTest::newRow("a column missing") << "Stats"
                                      << "isdeleted" << -1 << "the Stats table has no 'isdeleted' column";
    // Only the column name is looked for in this error, not a whole sentence as in the cases
    // above.
    QTest::newRow("a number column that holds text")
        << "Music"
        << "duration" << int(RLM_PROPERTY_TYPE_STRING) << "duration";
  }
  void aTemplateThatDoesNotFitFailsAndLeavesNoWorkCopy() {
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, newType);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString templatePath = dir.filePath("odd.realm");
    {
      auto tables = qlm::test::phoneTables();
      if (column.isEmpty()) std::erase_if(tables, [&](const RawTable& t) { return table == t.name; });
      for (auto& t : tables) {
        if (table != t.name) continue;
        if (newType < 0) std::erase_if(t.columns, [&](const RawColumn& c) { return column == c.name; });
        // With -1 the column has already been erased from t.columns, so nothing matches here and
        // -1 is never turned into a property type.
        for (auto& c : t.columns)
          if (column == c.name) c.type = realm_property_type_e(newType);
      }
      RawRealm made(templatePath, false, &tables, 7);
    }
    const QString destination = dir.filePath("default.realm");
    try {
      writeIosLibrary(sampleLibrary(), destination, templatePath);
      QFAIL("the template was taken");
    } catch (const std::exception& e) {
      QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
    }
    QCOMPARE(leftovers(dir), QStringList());
    // Even a template that fails after some rows were written must not leave a half-filled library
    // under the final name.
    QVERIFY(!QFile::exists(destination));
  }

  void writesOnAWorkerThread() {
    // Backup jobs run on workers: the engine must bind each file to the thread that opens it.
    QTemporaryDir dir;
    const QString templatePath = dir.filePath("template.realm");
    qlm::test::copyTemplate(templatePath);
    const QString destination = dir.filePath("default.realm");
    // The lambda holds references to locals of this method, so the job has to be over before they
    // go out of scope.
    QFuture<void> job =
        QtConcurrent::run([&] { writeIosLibrary(sampleLibrary(), destination, templatePath); });
    // Also rethrows what the job threw, so a failure on the worker fails the test here.
    job.waitForFinished();
    QCOMPARE(readIosLibrary(destination).tracks.size(), 2);
  }

  void aTemplateThatCannotBeOpenedFailsAndLeavesNothing_data() {
    QTest::addColumn<QByteArray>("content");  // empty: no template file at all
    QTest::newRow("no template") << QByteArray();
    QTest::newRow("not a database") << QByteArray("not a Realm file at all, only some words\n").repeated(100);
  }
  void aTemplateThatCannotBeOpenedFailsAndLeavesNothing() {
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString templatePath = dir.filePath("odd.realm");
    if (!content.isEmpty()) {
      QFile f(templatePath);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(content);
    }
    const QString destination = dir.filePath("default.realm");
    // The two cases fail at different steps: a missing template is a file problem, while a file of
    // plain words exists and is refused only when it is opened as a Realm.
    if (content.isEmpty())
      QVERIFY_THROWS_EXCEPTION(FileError, writeIosLibrary(sampleLibrary(), destination, templatePath));
    else
      QVERIFY_THROWS_EXCEPTION(RealmError, writeIosLibrary(sampleLibrary(), destination, templatePath));
    QCOMPARE(leftovers(dir), QStringList());
    QVERIFY(!QFile::exists(destination));
  }
};

QTEST_GUILESS_MAIN(IosLibraryWriterTest)
#include "ios_library_writer_test.moc"
