#include <QtTest>

#include <QTemporaryDir>

#include "core/utils/atomic_file.h"
#include "core/utils/file_error.h"
#include "support/file_size_limit.h"

namespace {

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
      qlm::test::FileSizeLimit limit(8);
      QVERIFY_THROWS_EXCEPTION(qlm::FileError, qlm::writeFileAtomically(path, QByteArray(64, 'x')));
    }
    QCOMPARE(readAll(path), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"prefs.json"});
  }

  void fullDiskCodesAreTypedAsDiskFull() {
    for (int code : {ENOSPC, EDQUOT}) {
      try {
        qlm::FileError::raise("write", "/x", code);
      } catch (const qlm::DiskFull& e) {
        QCOMPARE(e.code(), code);
        QVERIFY(e.isDiskFull());
        continue;
      }
      QFAIL("expected DiskFull");
    }
    QVERIFY_THROWS_EXCEPTION(qlm::FileError, qlm::FileError::raise("write", "/x", EACCES));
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
