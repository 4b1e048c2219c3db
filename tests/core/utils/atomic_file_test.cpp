/*
 * Exercises the atomic writer on real temporary folders: replacing a file, failing under a size
 * limit, sweeping up what interrupted writes left behind, and turning errno codes into exception
 * types. The tests check folder listings as well as contents, with hidden entries included because
 * the temporary names begin with a dot. The sweep tells leftovers from writes still going on by
 * the time stamp in those names.
 */
#include <QtTest>

#include <QTemporaryDir>
#include <chrono>

#include "core/utils/atomic_file.h"
#include "core/utils/file_error.h"
#include "core/utils/file_names.h"
#include "support/file_size_limit.h"

namespace {

// Gives "<missing>" when the file cannot be opened, so that a comparison tells a missing file from
// an empty one.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

class AtomicFileTest : public QObject {
  Q_OBJECT
 private slots:
  void replacesTheFileAndCreatesItsFolder() {
    QTemporaryDir dir;
    const QString path = dir.filePath("nested/folder/list.json");
    qlm::writeFileAtomically(path, "one");
    qlm::writeFileAtomically(path, "two");
    QCOMPARE(readAll(path), QByteArray("two"));
    QCOMPARE(QDir(dir.filePath("nested/folder")).entryList(QDir::Files | QDir::Hidden),
             QStringList{"list.json"});
  }

  void aFailedWriteKeepsTheOldFileAndLeavesNoTemporary() {
    QTemporaryDir dir;
    const QString path = dir.filePath("prefs.json");
    qlm::writeFileAtomically(path, "old");
    {
      // The block ends the limit before the checks below. 64 bytes do not fit into 8, so the write
      // fails after "old" is already in place.
      qlm::test::FileSizeLimit limit(8);
      QVERIFY_THROWS_EXCEPTION(qlm::FileError, qlm::writeFileAtomically(path, QByteArray(64, 'x')));
    }
    QCOMPARE(readAll(path), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"prefs.json"});
  }

  // The names are made as the writer makes them; the ones made before the cut-off stand for writes
  // that a kill interrupted, the later ones for writes of this run that are still going on.
  void writesCutOffBeforeThisRunAreSweptAndNothingElse() {
    QTemporaryDir dir;
    // For "folder" this gives a hidden path in the test folder of the form .folder.<unique
    // part>.tmp.
    const auto tempFor = [&](const QString& target) {
      return dir.filePath(qlm::uniqueTempName("." + target + ".", ".tmp"));
    };
    const auto write = [](const QString& path) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("{}");
    };
    const QString interrupted = tempFor("preferences.json");
    const QString interruptedList = tempFor("delete-later.json");
    // A directory with a matching name must stay, as must a matching file in a subfolder: the
    // sweep takes only files directly in the folder it is given.
    const QString folderNamedLikeOne = tempFor("folder");
    write(interrupted);
    write(interruptedList);
    QVERIFY(QDir().mkpath(folderNamedLikeOne));
    QVERIFY(QDir().mkpath(dir.filePath("inner")));
    const QString inSubfolder = dir.filePath("inner/" + QFileInfo(tempFor("inner.json")).fileName());
    write(inSubfolder);
    QTest::qWait(2);  // the stamps count microseconds
    // The cut-off has to be in the unit of the stamps, microseconds since the epoch. The waits of
    // 2 ms on either side put it clearly between the two groups of names.
    const qint64 cutOff = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    QTest::qWait(2);
    const QString ofThisRun = tempFor("preferences.json");
    write(ofThisRun);
    // Near misses: the target itself, a name with the dot and ".tmp" but no stamp, and one with
    // only the ending.
    for (const char* name : {"preferences.json", ".preferences.json.tmp", "song.tmp"})
      write(dir.filePath(name));

    QCOMPARE(qlm::removeInterruptedWrites(dir.path(), cutOff), 2);
    QVERIFY(!QFileInfo::exists(interrupted));
    QVERIFY(!QFileInfo::exists(interruptedList));
    QVERIFY(QFileInfo(folderNamedLikeOne).isDir());
    QVERIFY(QFileInfo::exists(inSubfolder));
    QVERIFY(QFileInfo::exists(ofThisRun));
    for (const char* name : {"preferences.json", ".preferences.json.tmp", "song.tmp"})
      QVERIFY(QFileInfo::exists(dir.filePath(name)));
    // A folder that does not exist counts as nothing to sweep and raises no error.
    QCOMPARE(qlm::removeInterruptedWrites(dir.filePath("missing"), cutOff), 0);
  }

  void fullDiskCodesAreTypedAsDiskFull() {
    for (int code : {ENOSPC, EDQUOT}) {
      try {
        qlm::FileError::raise("write", "/x", code);
      } catch (const qlm::DiskFull& e) {
        QCOMPARE(e.code(), code);
        QVERIFY(e.isDiskFull());
        // Skips the QFAIL below, which is reached only if raise() returns without throwing.
        continue;
      }
      QFAIL("expected DiskFull");
    }
    QVERIFY_THROWS_EXCEPTION(qlm::FileError, qlm::FileError::raise("write", "/x", EACCES));
    // Handlers are tried in order, so the one for DiskFull must stand before the one for FileError
    // to catch a wrongly typed EIO.
    try {
      qlm::FileError::raise("write", "/x", EIO);
    } catch (const qlm::DiskFull&) {
      QFAIL("EIO is not a full disk");
    } catch (const qlm::FileError& e) {
      QVERIFY(!e.isDiskFull());
      QVERIFY(QString(e.what()).startsWith("write /x: "));
    }
  }
};

QTEST_GUILESS_MAIN(AtomicFileTest)
#include "atomic_file_test.moc"
