#include <QtTest>

#include <sched.h>
#include <sys/mount.h>

#include <QScopeGuard>
#include <cerrno>

#include "archive_fixture.h"
#include "core/utils/file_error.h"
#include "core/zip/zip_archive_reader.h"
#include "features/backup/backup_error.h"
#include "features/backup/zip/backup_archive.h"
#include "support/zip_fixture.h"

using qlm::test::fileBytes;
using qlm::test::writeBytes;

namespace {

// A tmpfs of 64 KiB on `folder`, in a mount namespace that only this process sees. False where
// the process may not make one.
bool mountSmallDisk(const QString& folder) {
  // The new namespace lasts for the rest of the process, so later tests run in it too; that is why
  // the caller must unmount what it mounts.
  if (::unshare(CLONE_NEWNS) != 0) return false;
  // A new namespace may inherit shared propagation from its parent. Without making every mount
  // private first, the tmpfs below could appear outside this process as well.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  return ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") == 0;
}

// Stands in for the phone library writer: records its call and writes a recognisable file.
struct LibraryWriterSpy {
  int calls = 0;
  QString destination, templatePath;
  // Starts at -1 so that a writer that was never called can't be mistaken for one that was given
  // an empty track list.
  qsizetype tracks = -1;

  // The returned function keeps a pointer to this spy, so the spy must outlive every call of it.
  // The file it writes contains the template's own bytes, which lets a test prove after extraction
  // that the right template was read.
  qlm::PhoneLibraryWriter writer() {
    return [this](const qlm::BackupContents& contents, const QString& to, const QString& from) {
      ++calls;
      destination = to;
      templatePath = from;
      tracks = contents.tracks.size();
      writeBytes(to, "phone library from " + fileBytes(from));
    };
  }
};

class Backup {
  QTemporaryDir dir_;  // first: the members below name files in it

 public:
  Backup() {
    writeBytes(dir_.filePath("template.realm"), "template");
    // The two songs total 3 MiB: far more than the 64 KiB disk holds, and the lower bound for the
    // archive size checked further down.
    writeBytes(dir_.filePath("music/Song.mp3"), QByteArray(2 * 1024 * 1024, 's'));
    writeBytes(dir_.filePath("artwork/abc.img"), "cover");
    writeBytes(dir_.filePath("music/Other.mp3"), QByteArray(1024 * 1024, 'o'));
    qlm::BackupTrack track;
    track.id = "t1";
    track.file = "Song.mp3";
    contents.tracks.append(track);
  }
  QString destination() const { return dir_.filePath("out/backup.qlm"); }
  QString path(const QString& name) const { return dir_.filePath(name); }

  void write(const qlm::PhoneLibraryWriter& library) {
    // mkpath also succeeds for a folder that exists, so a test may prepare or mount "out"
    // beforehand, and may call write() twice.
    QDir().mkpath(dir_.filePath("out"));
    QDir().mkpath(dir_.filePath("work"));
    qlm::writeBackup(
        destination(), contents, files,
        [this](double v) {
          // Looks at the disk during the callback itself; checking after writeBackup returned
          // could not tell when the archive appeared.
          progress.append({v, QFileInfo::exists(destination())});
        },
        bytes, dir_.filePath("template.realm"), dir_.filePath("work"), library);
  }

  qlm::BackupContents contents;
  // Member initialisers run before the constructor's body, so these paths are set before the files
  // exist; they need only dir_. The cover sits between the two songs so that a writer that grouped
  // entries by folder would fail the order check.
  QList<qlm::BackupFileEntry> files{{"songs/Song.mp3", dir_.filePath("music/Song.mp3")},
                                    {"AlbumArts/t1.jpg", dir_.filePath("artwork/abc.img")},
                                    {"songs/Other.mp3", dir_.filePath("music/Other.mp3")}};
  QList<qlm::BackupByteEntry> bytes{{"{\"a\":1}", "Lyrics/t1.json"}, {"{\"b\":2}", "Lyrics/t_2.json"}};
  QList<QPair<double, bool>> progress;  ///< each value, and whether the archive was in place then
};

}  // namespace

class BackupArchiveWriteTest : public QObject {
  Q_OBJECT
 private slots:
  void writesTheLibraryFirstThenLyricsThenFiles() {
    Backup backup;
    LibraryWriterSpy library;
    backup.write(library.writer());
    QCOMPARE(library.calls, 1);
    QCOMPARE(library.destination, backup.path("work/default.realm"));
    QCOMPARE(library.templatePath, backup.path("template.realm"));
    QCOMPARE(library.tracks, 1);

    qlm::ZipArchiveReader archive(backup.destination());
    QStringList names;
    for (const qlm::ZipDirectoryEntry& entry : archive.entries()) names.append(entry.name);
    QCOMPARE(names, QStringList({"default.realm", "Lyrics/t1.json", "Lyrics/t_2.json", "songs/Song.mp3",
                                 "AlbumArts/t1.jpg", "songs/Other.mp3"}));
    QVERIFY(!QFileInfo::exists(backup.destination() + ".part"));

    qlm::test::ExtractionPlace place;
    QFile::copy(backup.destination(), place.archive());
    place.extract();
    QCOMPARE(fileBytes(place.rest() + "/default.realm"), QByteArray("phone library from template"));
    QCOMPARE(fileBytes(place.songs() + "/Song.mp3"), fileBytes(backup.path("music/Song.mp3")));
  }

  void progressReachesOneOnlyOnceTheArchiveIsInPlace() {
    Backup backup;
    LibraryWriterSpy library;
    backup.write(library.writer());
    QVERIFY(backup.progress.size() >= 2);
    QCOMPARE(backup.progress.last(), qMakePair(1.0, true));
    // Stops one short of the last value, which was checked above. With 0.2, 0.6, 1.0 it compares
    // 0.2 < 0.6 and 0.6 < 1.0; strict growth up to 1.0 means no earlier report can have reached
    // it.
    for (qsizetype i = 0; i + 1 < backup.progress.size(); ++i) {
      QVERIFY(!backup.progress[i].second);
      QVERIFY(backup.progress[i].first < backup.progress[i + 1].first);
    }
  }

  // The backup's folder is a file system of 64 KiB, full long before the songs fit.
  void aFullDiskFailsWithNoSpaceAndKeepsTheOlderArchive() {
    Backup backup;
    LibraryWriterSpy library;
    const QString folder = QFileInfo(backup.destination()).path();
    QDir().mkpath(folder);
    if (!mountSmallDisk(folder)) QSKIP("this process may not make a file system of its own (needs root)");
    // Declared after `backup`, so it runs before the temporary folder is deleted, which a mounted
    // file system inside it would hinder. It also runs when a check returns early.
    const auto unmount =
        qScopeGuard([&folder] { ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH); });
    // Has to follow the mount, which hides whatever the folder held before. The "work" folder lies
    // outside the mount, so the library file still has room and the archive is what runs out.
    writeBytes(backup.destination(), "older backup");
    try {
      backup.write(library.writer());
      QFAIL("the backup succeeded on a full disk");
    } catch (const qlm::BackupException& error) {
      QCOMPARE(error.error(), qlm::BackupError::noSpace);
    }
    QVERIFY(!QFileInfo::exists(backup.destination() + ".part"));
    QCOMPARE(fileBytes(backup.destination()), QByteArray("older backup"));
  }

  // A ".part" left by a killed backup, here a link to a device that is always full: it is removed
  // and the backup goes into a file of its own.
  void aPartLeftBehindIsNeverWrittenThrough() {
    Backup backup;
    LibraryWriterSpy library;
    QDir().mkpath(QFileInfo(backup.destination()).path());
    QVERIFY(QFile::link("/dev/full", backup.destination() + ".part"));
    backup.write(library.writer());
    // QFileInfo::exists follows links and /dev/full exists, so a link left in place would be
    // noticed here.
    QVERIFY(!QFileInfo::exists(backup.destination() + ".part"));
    // isFile follows links too, hence the separate question whether the archive itself is one.
    QVERIFY(QFileInfo(backup.destination()).isFile() && !QFileInfo(backup.destination()).isSymLink());
    QVERIFY(QFileInfo(backup.destination()).size() > 3 * 1024 * 1024);
  }

  void aMissingSongFailsBeforeTheArchiveIsOpened() {
    Backup backup;
    LibraryWriterSpy library;
    // The missing song goes to the end of the list, behind three files that can be read.
    backup.files.append({"songs/Gone.mp3", backup.path("music/Gone.mp3")});
    try {
      backup.write(library.writer());
      QFAIL("a backup with a missing song succeeded");
    } catch (const qlm::BackupException& error) {
      QCOMPARE(error.error(), qlm::BackupError::failed);
      QVERIFY(error.message().contains("Gone.mp3"));
    }
    QVERIFY(!QFileInfo::exists(backup.destination() + ".part"));
    QVERIFY(!QFileInfo::exists(backup.destination()));
  }

  // An exception unrelated to files must come through as the type it was thrown as, while a file
  // error carrying ENOSPC must arrive as a BackupException with noSpace, just as when the archive
  // itself fills the disk.
  void failuresOfTheLibraryWriterKeepTheirKind() {
    Backup backup;
    const qlm::PhoneLibraryWriter engineFails = [](const qlm::BackupContents&, const QString&,
                                                   const QString&) {
      throw std::logic_error("the engine refused");
    };
    QVERIFY_THROWS_EXCEPTION(std::logic_error, backup.write(engineFails));
    const qlm::PhoneLibraryWriter diskFull = [](const qlm::BackupContents&, const QString& to,
                                                const QString&) {
      qlm::FileError::raise("write", to, ENOSPC);
    };
    try {
      backup.write(diskFull);
      QFAIL("a failed library file made a backup");
    } catch (const qlm::BackupException& error) {
      QCOMPARE(error.error(), qlm::BackupError::noSpace);
    }
    QVERIFY(!QFileInfo::exists(backup.destination()));
  }
};

QTEST_GUILESS_MAIN(BackupArchiveWriteTest)
#include "backup_archive_write_test.moc"
