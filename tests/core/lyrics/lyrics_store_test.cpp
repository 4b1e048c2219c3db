/*
 * Exercises the lyrics store on real temporary folders: opening, naming, writing, reading,
 * deleting and adopting records in bulk, and then a stored visibility preference. The store tests
 * open a store in a fresh QTemporaryDir, run its tasks to their end with runTask, and check both
 * what the store reads back and which names or bytes lie on disk. recordWith gives records with a
 * fixed time, so a record can be compared as a whole or through its encoded bytes. Failures are
 * provoked with real obstacles, such as a file in the folder's place, a file size limit or an id
 * that cannot name a file.
 */
#include <QtTest>

#include "core/di/provider.h"
#include "core/lyrics/bool_pref.h"
#include "core/lyrics/lyrics_prefs.h"
#include "core/lyrics/lyrics_store.h"
#include "core/lyrics/stored_lyrics_json.h"
#include "core/prefs/preference_store.h"
#include "core/utils/file_error.h"
#include "support/file_size_limit.h"
#include "support/run_task.h"

using qlm::StoredLyrics;
using qlm::test::runTask;

namespace {

// The time is fixed, in UTC and on a whole second, because the JSON form drops fractions: a record
// with milliseconds would not equal its copy read back from disk.
StoredLyrics recordWith(const QString& text, qint64 offsetMs = 0) {
  StoredLyrics r;
  r.source = qlm::LyricsSource::user;
  r.text = text;
  r.offsetMs = offsetMs;
  r.updatedAt = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC);
  return r;
}

// A file that cannot be opened gives the same empty bytes as an empty file. Comparisons with an
// encoded record still fail for a missing file, since an encoded record is not empty.
QByteArray contentOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The bytes reach the disk when the QFile goes out of scope, so the store can read the file as
// soon as this returns. A failed QVERIFY leaves just this helper, not the test that called it.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

// Qt Test runs the private slots one after the other. A slot whose name ends in _data fills a
// table, and the slot of the same name without that ending runs once per row.
class LyricsStoreTest : public QObject {
  Q_OBJECT
 private slots:
  void openCreatesTheLyricsFolderWithItsParents() {
    QTemporaryDir dir;
    // Neither of the two folders above "lyrics" exists yet, so open has to make the whole chain.
    const QString support = dir.filePath("roaming/com.tessaran/Quilmera");
    const auto store = qlm::LyricsStore::open(support);
    QCOMPARE(store->directory(), support + "/lyrics");
    QVERIFY(QFileInfo(support + "/lyrics").isDir());
    QCOMPARE(qlm::LyricsStore::open(support)->directory(), store->directory());  // already there
  }

  void openFailsWhenTheFolderCannotBeMade() {
    QTemporaryDir dir;
    // A plain file takes the name that the folder needs. Making the folder then fails with
    // ENOTDIR, and the error names the folder's path, not the path given to open.
    QFile blocker(dir.filePath("lyrics"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The exception is caught by hand because its path and code are checked as well; QFAIL is
    // reached if open returns normally.
    try {
      qlm::LyricsStore::open(dir.path());
      QFAIL("expected FileError");
    } catch (const qlm::FileError& e) {
      QCOMPARE(e.path(), dir.filePath("lyrics"));
      QCOMPARE(e.code(), ENOTDIR);
    }
  }

  void theProviderMustBeFilled() {
    qlm::ProviderContainer container;
    QVERIFY_THROWS_EXCEPTION(qlm::ProviderMissing, container.read(qlm::lyricsStoreProvider));
    // A second read throws again, this time to look at the message, which has to name the provider
    // so that a forgotten override is easy to find.
    try {
      container.read(qlm::lyricsStoreProvider);
    } catch (const qlm::ProviderMissing& e) {
      QCOMPARE(QString(e.what()), QString("lyricsStoreProvider must be overridden"));
    }
  }

  // Slash, backslash and colon become underscores, so the mapping is not reversible: "a:b_c/d" and
  // "a_b\c:d" both end up as a_b_c_d.json and share one record.
  void recordNamesReplaceSeparators() {
    QCOMPARE(qlm::LyricsStore::recordName("a/b\\c:d"), QString("a_b_c_d.json"));
    QCOMPARE(qlm::LyricsStore::recordName("a:b_c/d"), qlm::LyricsStore::recordName("a_b\\c:d"));
    QCOMPARE(qlm::LyricsStore::recordName("5f0c-uuid"), QString("5f0c-uuid.json"));
  }

  void writesAndReadsRecords() {
    QTemporaryDir dir;
    const auto store = qlm::LyricsStore::open(dir.path());
    // A track without a record is a normal answer, not an error: both read and fileOf give
    // nullopt.
    QCOMPARE(runTask(store->read("t1")), std::nullopt);
    QCOMPARE(store->fileOf("t1"), std::nullopt);

    runTask(store->write("t1", recordWith("first")));
    runTask(store->write("t1", recordWith("second", 250)));
    const QString file = store->directory() + "/t1.json";
    QCOMPARE(store->fileOf("t1"), file);
    // The second write replaces the first completely, and the file holds exactly the encoder's
    // bytes, with nothing added around them.
    QCOMPARE(contentOf(file), qlm::encodeStoredLyrics(recordWith("second", 250)));
    QCOMPARE(runTask(store->read("t1")), recordWith("second", 250));
    // Hidden files are listed too, so a temporary file left behind by either write would show up
    // here.
    QCOMPARE(QDir(store->directory()).entryList(QDir::Files | QDir::Hidden), QStringList{"t1.json"});
  }

  // Writes of one track queue behind each other: the last one started is the one that stays.
  void overlappingWritesOfOneTrackDoNotInterleave() {
    QTemporaryDir dir;
    const auto store = qlm::LyricsStore::open(dir.path());
    std::vector<qlm::Task<>> writes;
    // The thirty tasks are created before the first is run to its end, so they can overlap. The
    // long texts make a mixture of two writes likely to show.
    for (int i = 0; i < 30; ++i)
      writes.push_back(store->write("t", recordWith(QString(20000, QChar('a' + i % 26)))));
    for (auto& w : writes) runTask(std::move(w));
    // The last write has i = 29, and 29 % 26 = 3, so the record must be 20000 times the letter d.
    // Another letter would mean a wrong order, a mixture of letters two writes in one file.
    QCOMPARE(runTask(store->read("t")), recordWith(QString(20000, QChar('a' + 29 % 26))));
  }

  // Read answers these contents as if there were no record, instead of throwing. The last row is
  // valid JSON and an object, but its text is a number, which is enough to reject the whole
  // record.
  void badRecordFilesReadAsNone_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("array") << QByteArray("[1,2]");
    QTest::newRow("string") << QByteArray("\"text\"");
    QTest::newRow("invalid JSON") << QByteArray("{\"text\":");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("wrong types") << QByteArray("{\"text\":42}");
  }
  void badRecordFilesReadAsNone() {
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const auto store = qlm::LyricsStore::open(dir.path());
    writeFile(store->directory() + "/t.json", content);
    QCOMPARE(runTask(store->read("t")), std::nullopt);
    runTask(store->write("t", recordWith("fixed")));  // the next write replaces the bad file
    QCOMPARE(runTask(store->read("t")), recordWith("fixed"));
  }

  void aFailedWriteKeepsTheOldRecord() {
    QTemporaryDir dir;
    const auto store = qlm::LyricsStore::open(dir.path());
    runTask(store->write("t", recordWith("old")));
    {
      // The limit holds for this block alone. The 10000 characters do not fit into 4096 bytes, so
      // the write breaks off with a FileError; the checks after the block run without the limit.
      qlm::test::FileSizeLimit limit(4096);
      QVERIFY_THROWS_EXCEPTION(qlm::FileError, runTask(store->write("t", recordWith(QString(10000, 'x')))));
    }
    QCOMPARE(runTask(store->read("t")), recordWith("old"));
    QVERIFY(!QFile::exists(store->directory() + "/t.json.tmp"));
  }

  // Deleting can be repeated: a record that is already gone counts as deleted. A FileError is kept
  // for something that is there and cannot be removed.
  void deletesRecords() {
    QTemporaryDir dir;
    const auto store = qlm::LyricsStore::open(dir.path());
    runTask(store->write("t", recordWith("x")));
    runTask(store->deleteRecord("t"));
    QCOMPARE(store->fileOf("t"), std::nullopt);
    runTask(store->deleteRecord("t"));  // nothing there: no failure

    // Something that cannot be deleted: a folder with content in the record's place.
    QVERIFY(QDir().mkpath(store->directory() + "/stuck.json/inner"));
    QVERIFY_THROWS_EXCEPTION(qlm::FileError, runTask(store->deleteRecord("stuck")));
  }

  void adoptsOnlyValidRecordsOfTracksWithout() {
    QTemporaryDir dir;
    const auto store = qlm::LyricsStore::open(dir.path());
    const QString valid = dir.filePath("valid.json");
    // Keys in another order, with blanks: the stored file is the re-encoded record.
    writeFile(valid, R"({ "updatedAt": "2024-01-02T03:04:05Z", "text": "from backup", "source": "user" })");
    const QString broken = dir.filePath("broken.json");
    writeFile(broken, "{not json");
    runTask(store->write("kept", recordWith("mine")));

    // Entries that cannot be adopted are passed over without failing the batch, unlike a record
    // that cannot be written to disk.
    const int adopted = runTask(store->adoptAll({{"new", valid},
                                                 {"kept", valid},
                                                 {"broken", broken},
                                                 {"missing", dir.filePath("missing.json")},
                                                 {"a:b", valid},
                                                 {"a_b", broken},  // the same record name: the first wins
                                                 {QString(300, 'n'), valid}}));
    // The two are "new" and "a:b". "kept" has a record already, "broken" and "missing" give no
    // valid record, "a_b" maps to the a_b.json just taken by "a:b", and 300 letters are too long
    // for a file name.
    QCOMPARE(adopted, 2);
    // The backup has no offset, which decodes to 0, the default of recordWith, so the re-encoded
    // bytes match.
    QCOMPARE(contentOf(store->directory() + "/new.json"), qlm::encodeStoredLyrics(recordWith("from backup")));
    QCOMPARE(runTask(store->read("kept")), recordWith("mine"));
    QCOMPARE(runTask(store->read("a_b")), recordWith("from backup"));
    QCOMPARE(store->fileOf("broken"), std::nullopt);
    QCOMPARE(store->fileOf("missing"), std::nullopt);
    // The three files are kept.json, new.json and a_b.json.
    QCOMPARE(QDir(store->directory()).entryList(QDir::Files).size(), 3);  // no temporary file is left
  }

  // A library's worth spans several jobs of the worker; each record is taken once.
  void adoptsAndDeletesWholeLibraries() {
    QTemporaryDir dir;
    const auto store = qlm::LyricsStore::open(dir.path());
    const QString valid = dir.filePath("valid.json");
    writeFile(valid, qlm::encodeStoredLyrics(recordWith("words")));
    QList<QPair<QString, QString>> records;
    QStringList ids;
    for (int i = 0; i < 1200; ++i) {
      ids.append(QString("t%1").arg(i));
      // The ids share one source file, which works because adopting leaves the source in place.
      records.append({ids.last(), valid});
    }
    QCOMPARE(runTask(store->adoptAll(records)), 1200);
    QCOMPARE(runTask(store->read("t1199")), recordWith("words"));
    // A second run adopts nothing, since the tracks now have records, so repeating an import does
    // not overwrite them.
    QCOMPARE(runTask(store->adoptAll(records)), 0);

    // mid(0, 1100) covers t0 to t1099, which leaves the 100 records t1100 to t1199. The two checks
    // below look at both sides of that border.
    runTask(store->deleteRecords(ids.mid(0, 1100)));
    QCOMPARE(QDir(store->directory()).entryList(QDir::Files).size(), 100);
    QCOMPARE(store->fileOf("t1099"), std::nullopt);
    QVERIFY(store->fileOf("t1100"));
  }

  // A record that cannot be written fails the batch: what it wrote before stays complete, the
  // records after it stay as they were, and no temporary file is left.
  void aFailedAdoptionLeavesNoHalfRecord() {
    QTemporaryDir dir;
    const auto store = qlm::LyricsStore::open(dir.path());
    const QString small = dir.filePath("small.json");
    writeFile(small, qlm::encodeStoredLyrics(recordWith("short")));
    const QString large = dir.filePath("large.json");
    writeFile(large, qlm::encodeStoredLyrics(recordWith(QString(10000, 'x'))));
    {
      qlm::test::FileSizeLimit limit(4096);
      QVERIFY_THROWS_EXCEPTION(qlm::FileError,
                               runTask(store->adoptAll({{"first", small}, {"second", large}})));
    }
    // The folder must be empty even of "first", which stands before the failing record in the same
    // call. The next adoption therefore still finds it without a record and counts 1.
    QCOMPARE(QDir(store->directory()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(runTask(store->adoptAll({{"first", small}})), 1);
    QCOMPARE(runTask(store->read("first")), recordWith("short"));
  }

  // Track ids come from backups and phones: a record name never leaves the lyrics folder and an
  // id that cannot name a file is refused instead of being cut short by the file system.
  void trackIdsStayInsideTheFolder() {
    QTemporaryDir dir;
    const auto store = qlm::LyricsStore::open(dir.path());
    // With its separators replaced, "../../escape" becomes the plain name ".._.._escape.json". The
    // id also serves as the text, so reading it back proves that the ids do not share a file.
    for (const QString& id : {QString("../../escape"), QString(".."), QString("/abs/path"), QString()}) {
      runTask(store->write(id, recordWith(id)));
      const auto file = store->fileOf(id);
      QVERIFY2(file, qPrintable(id));
      QCOMPARE(QFileInfo(*file).absolutePath(), QFileInfo(store->directory()).absoluteFilePath());
      QCOMPARE(runTask(store->read(id)), recordWith(id));
    }
    // Nothing was created beside the lyrics folder, so no id climbed out of it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"lyrics"});

    // A null character would end the name early in a C file call, and 300 letters exceed the usual
    // limit of 255 bytes. Writing such an id throws, while reading finds nothing and deleting does
    // nothing.
    for (const QString& id : {QString("nul") + QChar(0) + "suffix", QString(300, 'n')}) {
      QVERIFY_THROWS_EXCEPTION(qlm::FileError, runTask(store->write(id, recordWith("x"))));
      QCOMPARE(runTask(store->read(id)), std::nullopt);
      QCOMPARE(store->fileOf(id), std::nullopt);
      runTask(store->deleteRecord(id));
    }
    // This is the file that would exist if the name had been cut at the null character.
    QVERIFY(!QFile::exists(store->directory() + "/nul"));
  }

  void lyricsPanelVisibilityIsStoredAtOnce() {
    QTemporaryDir dir;
    const QString file = qlm::PreferenceStore::filePathIn(dir.path());
    auto prefs = qlm::PreferenceStore::open(file);
    qlm::ProviderContainer container;
    // The override stands before the first read, so the preference works on this very store and
    // the test can ask the store directly.
    container.override(qlm::sharedPreferencesProvider, prefs);

    qlm::BoolPref& visible = container.read(qlm::lyricsPanelVisibleProvider);
    QCOMPARE(visible.key(), QString("lyrics_panel_visible"));
    QCOMPARE(visible.value(), false);
    QSignalSpy changes(&visible, &qlm::BoolPref::valueChanged);
    visible.set(true);
    QCOMPARE(visible.value(), true);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(prefs->getBool("lyrics_panel_visible"), std::optional<bool>(true));
    visible.set(true);
    QCOMPARE(changes.count(), 1);  // no change, no signal

    // The file follows; a store opened on it later starts from the stored value.
    QTRY_VERIFY(qlm::PreferenceStore::open(file)->getBool("lyrics_panel_visible").value_or(false));
    qlm::BoolPref reopened(qlm::PreferenceStore::open(file), "lyrics_panel_visible");
    QCOMPARE(reopened.value(), true);
  }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it. No window system is needed to run the tests.
QTEST_GUILESS_MAIN(LyricsStoreTest)
#include "lyrics_store_test.moc"
