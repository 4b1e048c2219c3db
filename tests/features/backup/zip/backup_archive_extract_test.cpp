/*
 * Unpacks small archives built on the spot and compares what lands on disk with what went in.
 * ExtractionPlace supplies the archive path, one folder for songs, another for the rest, and the
 * list of progress values. A test writes the archive first, then calls extract(), and looks at the
 * returned song map as well as at the files below both folders. Failures are caught and compared
 * by error kind and message.
 */
#include <QtTest>

#include "archive_fixture.h"
#include "core/utils/file_error.h"
#include "features/backup/backup_error.h"
#include "features/backup/zip/backup_archive.h"
#include "features/backup/zip/backup_password.h"
#include "support/zip_fixture.h"

using qlm::test::ArchiveContent;
using qlm::test::ExtractionPlace;
using qlm::test::fileBytes;
using qlm::test::filesBelow;
using qlm::test::writeBytes;

namespace {

// Gives the failure back as a value, so a test can compare both its kind and its message. If the
// extraction succeeds, the returned message says so and the comparison in the test fails with a
// readable text. Only BackupException is caught; a FileError passes through to the caller.
qlm::BackupException extractionFailure(ExtractionPlace& place) {
  try {
    place.extract();
  } catch (const qlm::BackupException& error) {
    return error;
  }
  return qlm::BackupException(qlm::BackupError::failed, "extracted without a failure");
}

}  // namespace

class BackupArchiveExtractTest : public QObject {
  Q_OBJECT
 private slots:
  void unpacksSongsApartFromTheRest() {
    ExtractionPlace place;
    qlm::test::writeEncryptedArchive(place.archive(), {{"default.realm", "phone library"},
                                                       {"Lyrics/t1.json", "{}"},
                                                       {"songs/Artist/Song.mp3", QByteArray(3000, 's')},
                                                       {"AlbumArts/t1.jpg", "jpeg"}});
    const qlm::ExtractedBackup extracted = place.extract();
    // The key is the name below "songs/", without that prefix, and the value is the full path of
    // the file on disk.
    QCOMPARE(extracted.songFiles,
             (QMap<QString, QString>{{"Artist/Song.mp3", place.songs() + "/Artist/Song.mp3"}}));
    QVERIFY(!extracted.hasLibraryJson);
    QCOMPARE(fileBytes(place.songs() + "/Artist/Song.mp3"), QByteArray(3000, 's'));
    QCOMPARE(filesBelow(place.rest()), QStringList({"AlbumArts/t1.jpg", "Lyrics/t1.json", "default.realm"}));
    QCOMPARE(fileBytes(place.rest() + "/default.realm"), QByteArray("phone library"));
    // Progress must end at exactly 1.0 and never step back on the way.
    QCOMPARE(place.progress.last(), 1.0);
    QVERIFY(std::is_sorted(place.progress.begin(), place.progress.end()));
  }

  void needsAListAtTheTop_data() {
    // Each row lacks a plain file named exactly "default.realm" or "library.json" at the top
    // level. A folder entry of that name, the same name one folder down, or a capital D does not
    // count.
    QTest::addColumn<ArchiveContent>("content");
    QTest::newRow("only folders") << ArchiveContent{{"songs/", ""}, {"default.realm/", ""}};
    QTest::newRow("list inside a folder")
        << ArchiveContent{{"backup/default.realm", "x"}, {"songs/a.mp3", "a"}};
    QTest::newRow("list under another case") << ArchiveContent{{"Default.realm", "x"}};
    QTest::newRow("empty archive") << ArchiveContent{};
  }
  void needsAListAtTheTop() {
    QFETCH(ArchiveContent, content);
    ExtractionPlace place;
    qlm::test::writeEncryptedArchive(place.archive(), content);
    const qlm::BackupException error = extractionFailure(place);
    QCOMPARE(error.error(), qlm::BackupError::notABackup);
    QCOMPARE(error.message(), "no library list inside");
    // One row does hold a song, so this also shows that no song stays on disk when the list is
    // missing.
    QVERIFY(filesBelow(place.songs()).isEmpty());
  }

  void aFileThatIsNoArchiveHasNoList() {
    ExtractionPlace place;
    // The bytes hold no zip structure at all, yet the failure reads the same as for a real archive
    // without a list.
    writeBytes(place.archive(), QByteArray(5000, 'x'));
    QCOMPARE(extractionFailure(place).message(), "no library list inside");
  }

  void aMissingArchiveIsTheFileSystemsError() {
    ExtractionPlace place;
    // A file that cannot be opened is not reported as a bad backup: the error has another type,
    // which extractionFailure() would not catch.
    QVERIFY_THROWS_EXCEPTION(qlm::FileError, place.extract());
  }

  void withBothListsTheOlderOneIsReported() {
    ExtractionPlace place;
    qlm::test::writeEncryptedArchive(place.archive(), {{"default.realm", "r"}, {"library.json", "{}"}});
    // The flag tells that library.json is there, and default.realm is unpacked beside it all the
    // same.
    QVERIFY(place.extract().hasLibraryJson);
    QCOMPARE(filesBelow(place.rest()), QStringList({"default.realm", "library.json"}));
  }

  void keepsOnlySafeNamesOfItsFolders() {
    ExtractionPlace place;
    // Both sizes sit exactly on their limit: 1 MiB for a lyrics file and 10 MiB for a cover still
    // come out, while one byte more leaves the entry out.
    const QByteArray oneMiB(1024 * 1024, 'l'), tenMiB(10 * 1024 * 1024, 'c');
    qlm::test::writeEncryptedArchive(place.archive(), {{"default.realm", "r"},
                                                       {"songs/../x.mp3", "1"},
                                                       {"/songs/abs.mp3", "2"},
                                                       {"C:songs/drive.mp3", "3"},
                                                       {"songs\\back.mp3", "4"},
                                                       {"songs/./dot.mp3", "5"},
                                                       {"songs/a?.mp3", "6"},
                                                       {"songs/name. ", "7"},
                                                       {"__MACOSX/songs/mac.mp3", "8"},
                                                       {"songs/.DS_Store", "9"},
                                                       {"songs/...", "10"},
                                                       {"songs", "11"},
                                                       {"Lyrics", "12"},
                                                       {"other/o.mp3", "13"},
                                                       {"Lyrics/fits.json", oneMiB},
                                                       {"Lyrics/big.json", oneMiB + "l"},
                                                       {"AlbumArts/fits.jpg", tenMiB},
                                                       {"AlbumArts/big.jpg", tenMiB + "c"}});
    const qlm::ExtractedBackup extracted = place.extract();
    // Four of the odd names survive in a cleaned form: "?" becomes "_", a backslash counts as a
    // folder separator, "./" is dropped, and the dot and space at the end of "name. " are cut. The
    // name "..." has nothing left after such a cut, and the entries with "..", a leading slash or
    // a drive letter are refused rather than repaired.
    QCOMPARE(filesBelow(place.songs()), QStringList({"a_.mp3", "back.mp3", "dot.mp3", "name"}));
    QCOMPARE(extracted.songFiles.keys(), QStringList({"a_.mp3", "back.mp3", "dot.mp3", "name"}));
    QCOMPARE(filesBelow(place.rest()),
             QStringList({"AlbumArts/fits.jpg", "Lyrics/fits.json", "default.realm"}));
    // The search starts above the two target folders, because "songs/../x.mp3" would land beside
    // them if ".." were followed.
    QCOMPARE(filesBelow(place.path("")).filter("x.mp3"), QStringList());
  }

  // A name longer than a file's name can be (255 bytes, with the ".part" it is written under
  // first) is left out as an over-large entry is, and the rest of the backup comes out.
  void coversAndLyricsWithNamesNoFileCanHaveAreLeftOut() {
    ExtractionPlace place;
    const QString longest = QString(245, u'n') + ".json";       // 250 bytes: 255 with ".part"
    const QString longestWide = QString(122, u'é') + "x.json";  // the same with two-byte characters
    // The shortest refused names are one byte over: 246 letters and ".json" make 251 bytes, 256
    // with ".part". The 123 two-byte letters come to the same 246 bytes, so the limit counts bytes
    // and not characters. The row of "d" shows that a folder's name is held to a limit too.
    qlm::test::writeEncryptedArchive(place.archive(), {{"default.realm", "r"},
                                                       {"songs/a.mp3", "song"},
                                                       {"Lyrics/" + QString(300, u'l') + ".json", "{}"},
                                                       {"Lyrics/" + QString(246, u'l') + ".json", "{}"},
                                                       {"Lyrics/" + QString(123, u'é') + ".json", "{}"},
                                                       {"Lyrics/" + longest, "{}"},
                                                       {"Lyrics/" + longestWide, "{}"},
                                                       {"AlbumArts/" + QString(300, u'c') + ".jpg", "jpeg"},
                                                       {"AlbumArts/" + QString(300, u'd') + "/t.jpg", "jpeg"},
                                                       {"AlbumArts/t.jpg", "jpeg"}});
    const qlm::ExtractedBackup extracted = place.extract();
    QCOMPARE(extracted.songFiles.keys(), QStringList{"a.mp3"});
    QCOMPARE(filesBelow(place.rest()),
             QStringList({"AlbumArts/t.jpg", "Lyrics/" + longest, "Lyrics/" + longestWide, "default.realm"}));
  }

  // A song's name longer than a file's may be comes out shortened, its extension kept, and every
  // entry keeps its own bytes even where shortened or numbered names meet; a song whose extension
  // alone is too long is left out, and the rest comes out.
  void songsWithNamesTooLongForAFileComeOutShortened() {
    // The order matters for the last three: "long" finds "a.mp3" taken by a song of another size
    // and moves on to "a (2).mp3". The entry really called that has four bytes as well, so a check
    // by size alone would hand it the wrong song.
    const ArchiveContent songs{{QString(247, u'n') + ".mp3", "251 bytes, 256 with .part"},
                               {QString(200, u'\u00e9') + ".flac", "two-byte characters"},
                               {QString(300, u'y') + "1.mp3", "twin one"},  // both shorten to one name ...
                               {QString(300, u'y') + "2.mp3", "twin two"},  // ... and are of one size
                               {QString(300, u'f') + "/song.mp3", "in a long folder"},
                               {"a.mp3", "abc"},
                               {"a.mp3", "long"},       // goes to "a (2).mp3" ...
                               {"a (2).mp3", "four"}};  // ... where this one, of its size, is another song
    ExtractionPlace place;
    // This song has an extension of 300 letters, which cannot be kept within a file's name. It is
    // not added to the expected map, so the comparison of the keys proves that it was left out.
    ArchiveContent content{{"default.realm", "r"}, {"songs/a." + QString(300, u'e'), "no name"}};
    QMap<QString, QByteArray> expected;
    for (const auto& [name, bytes] : songs) {
      content.append({"songs/" + name, bytes});
      // Inserting under a key that exists replaces its value, so "a.mp3" ends up expecting "long"
      // and not "abc".
      expected.insert(name, bytes);  // the last entry of a name is the one its tracks get
    }
    qlm::test::writeEncryptedArchive(place.archive(), content);
    const qlm::ExtractedBackup extracted = place.extract();
    // The keys stay the full names from the archive even where the file on disk has a shorter one,
    // which is how a track can still find its song.
    QCOMPARE(extracted.songFiles.keys(), expected.keys());
    for (const auto& [name, path] : extracted.songFiles.asKeyValueRange()) {
      QCOMPARE(fileBytes(path), expected.value(name));
      QCOMPARE(QFileInfo(path).suffix(), QFileInfo(name).suffix());
      // The limit is 250 and not 255 because the five bytes of ".part" are added while the file is
      // being written.
      QVERIFY2(QFileInfo(path).fileName().toUtf8().size() <= 250, qPrintable(path));
    }
    // Putting the paths into a set drops duplicates, so equal sizes mean that no two names share
    // one file.
    QCOMPARE(QSet<QString>(extracted.songFiles.cbegin(), extracted.songFiles.cend()).size(), expected.size());
    QCOMPARE(filesBelow(place.songs()).filter(".part"), QStringList());
  }

  void songsOfOneNameShareAFileOfTheirSize() {
    ExtractionPlace place;
    // "old" and "new" are both three bytes long. A song already at its place with the entry's size
    // is taken as the same song, so its old bytes stay.
    writeBytes(place.songs() + "/kept.mp3", "old");  // already there, of the entry's size
    // The first "abc" makes a.mp3, and the backslash entry has the same name and size, so it
    // shares that file. "longer" (6 bytes) and "longest!" (8 bytes) fit no file so far and get "a
    // (2).mp3" and "a (3).mp3". "second" has 6 bytes again and is matched to "a (2).mp3".
    qlm::test::writeEncryptedArchive(place.archive(), {{"default.realm", "r"},
                                                       {"songs/a.mp3", "abc"},
                                                       {"songs\\a.mp3", "abc"},
                                                       {"songs/a.mp3", "longer"},
                                                       {"songs/a.mp3", "longest!"},
                                                       {"songs/./a.mp3", "second"},
                                                       {"songs/kept.mp3", "new"}});
    const qlm::ExtractedBackup extracted = place.extract();
    QCOMPARE(filesBelow(place.songs()), QStringList({"a (2).mp3", "a (3).mp3", "a.mp3", "kept.mp3"}));
    QCOMPARE(fileBytes(place.songs() + "/a.mp3"), QByteArray("abc"));
    QCOMPARE(fileBytes(place.songs() + "/a (2).mp3"), QByteArray("longer"));
    QCOMPARE(fileBytes(place.songs() + "/a (3).mp3"), QByteArray("longest!"));
    QCOMPARE(fileBytes(place.songs() + "/kept.mp3"), QByteArray("old"));
    // That entry is "second", whose file still holds "longer": the match goes by name and size,
    // never by content.
    QCOMPARE(extracted.songFiles.value("a.mp3"), place.songs() + "/a (2).mp3");  // the last entry's
  }

  void replacesAnyOtherFileAtItsPlace() {
    ExtractionPlace place;
    // Outside the songs folder a file that is already there does not win: the entry's bytes take
    // its place.
    writeBytes(place.rest() + "/Lyrics/t.json", "previous record");
    qlm::test::writeEncryptedArchive(place.archive(), {{"default.realm", "r"}, {"Lyrics/t.json", "{}"}});
    place.extract();
    QCOMPARE(fileBytes(place.rest() + "/Lyrics/t.json"), QByteArray("{}"));
  }

  void readsPlainEntriesStoredOrDeflated() {
    ExtractionPlace place;
    const QByteArray song = QByteArray("a song that compresses well ").repeated(5000);
    // None of these entries is encrypted, so an archive without a password is readable too. The
    // same song goes in twice, once as it is and once deflated (the third value), and both must
    // give the same 140000 bytes.
    writeBytes(place.archive(),
               qlm::test::buildZip(
                   {{"default.realm", "r"}, {"songs/stored.mp3", song}, {"songs/deflated.mp3", song, true}}));
    place.extract();
    QCOMPARE(fileBytes(place.songs() + "/stored.mp3"), song);
    QCOMPARE(fileBytes(place.songs() + "/deflated.mp3"), song);
  }

  void anotherPasswordLeavesNothingBehind() {
    ExtractionPlace place;
    qlm::test::writeEncryptedArchive(place.archive(), {{"default.realm", "r"}, {"songs/a.mp3", "song"}},
                                     "another password");
    const qlm::BackupException error = extractionFailure(place);
    QCOMPARE(error.error(), qlm::BackupError::notABackup);
    QCOMPARE(error.message(), "damaged, or locked with another password");
    // Both folders must be empty, so neither the list nor a half-written song remains after the
    // password turns out to be wrong.
    QVERIFY(filesBelow(place.songs()).isEmpty());
    QVERIFY(filesBelow(place.rest()).isEmpty());
  }

  // Info-ZIP's own encrypted archives (deflated text, stored songs, folder entries, data
  // descriptors) read back under the backup password.
  void readsAnArchiveOfInfoZip() {
    ExtractionPlace place;
    QTemporaryDir source;
    QByteArray song(200000, '\0');
    // Reads as (i * 13) ^ (i >> 7), cut to one byte. The first part repeats every 256 bytes and
    // the second changes it every 128, so a block that is lost or swapped shows up in the
    // comparison.
    for (qsizetype i = 0; i < song.size(); ++i) song[i] = char(i * 13 ^ i >> 7);
    writeBytes(source.filePath("default.realm"), QByteArray("phone library ").repeated(100));
    writeBytes(source.filePath("songs/Song.mp3"), song);
    writeBytes(source.filePath("Lyrics/t.json"), R"({"text":"la la la la la la"})");
    QProcess zip;
    zip.setWorkingDirectory(source.path());
    // "-n .mp3" tells zip to store songs without compressing them, while the list and the lyrics
    // may be deflated, so one archive covers both methods. The working directory makes the entry
    // names relative, such as "songs/Song.mp3".
    zip.start("zip", {"-r", "-q", "-e", "-P", QString::fromLatin1(qlm::backupPassword()), "-n", ".mp3",
                      place.archive(), "default.realm", "songs", "Lyrics"});
    // The zip program has to be installed: if it cannot be started, waitForFinished() returns
    // false and the test fails instead of being skipped.
    QVERIFY(zip.waitForFinished() && zip.exitCode() == 0);
    const qlm::ExtractedBackup extracted = place.extract();
    QCOMPARE(fileBytes(extracted.songFiles.value("Song.mp3")), song);
    QCOMPARE(fileBytes(place.rest() + "/default.realm"), fileBytes(source.filePath("default.realm")));
    QCOMPARE(fileBytes(place.rest() + "/Lyrics/t.json"), fileBytes(source.filePath("Lyrics/t.json")));
  }
};

QTEST_GUILESS_MAIN(BackupArchiveExtractTest)
#include "backup_archive_extract_test.moc"
