#include <QtTest>

#include <sys/statvfs.h>

#include "features/backup/backup_error.h"
#include "features/backup/zip/archive_bounds.h"

namespace {

struct statvfs roomOf(const QString& folder) {
  struct statvfs vfs {};
  statvfs(QFile::encodeName(folder).constData(), &vfs);
  return vfs;
}

std::optional<qlm::BackupError> failureOf(const QList<qlm::SpaceNeed>& needs) {
  try {
    qlm::checkFreeSpace(needs);
  } catch (const qlm::BackupException& error) {
    return error.error();
  }
  return std::nullopt;
}

}  // namespace

class ArchiveBoundsTest : public QObject {
  Q_OBJECT
 private slots:
  void needsOfOneDiskAreAddedUp() {
    QTemporaryDir dir;
    const quint64 free = quint64(roomOf(dir.path()).f_bavail) * roomOf(dir.path()).f_frsize;
    const QString songs = dir.filePath("songs"), rest = dir.filePath("rest/not/yet/there");
    // The margins are a quarter of the free space each way: other programs write and delete on the
    // same disk between the measuring here and the check.
    QCOMPARE(failureOf({{songs, free / 2, 1}, {rest, free / 4, 1}}), std::nullopt);
    QCOMPARE(failureOf({{songs, free / 8 * 5, 1}, {rest, free / 8 * 5, 1}}), qlm::BackupError::noSpace);
  }

  void moreFilesThanTheDiskHasRoomForAreRefused() {
    QTemporaryDir dir;
    const struct statvfs vfs = roomOf(dir.path());
    if (vfs.f_files == 0) QSKIP("this file system has no fixed number of files");
    // A quarter more than the free entries, as above: the tests that run beside this one delete
    // files between the measuring and the check.
    const quint64 tooMany = quint64(vfs.f_favail) + quint64(vfs.f_favail) / 4 + 1000;
    QCOMPARE(failureOf({{dir.path(), 0, tooMany}}), qlm::BackupError::noSpace);
  }

  void sizesDoNotWrapAround() {
    QCOMPARE(qlm::addSizes(~quint64(0) - 1, 5), ~quint64(0));
    QCOMPARE(failureOf({{QDir::tempPath(), ~quint64(0), 0}, {QDir::tempPath(), 2, 0}}),
             qlm::BackupError::noSpace);
  }
};

QTEST_GUILESS_MAIN(ArchiveBoundsTest)
#include "archive_bounds_test.moc"
