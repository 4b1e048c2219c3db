/*
 * Weighs the sizes an archive's directory states against three limits: what the stored bytes can
 * hold, the archive's own length, and the room on the target disks. It works on stated numbers
 * alone and reads no entry data. The checks return nothing on success and throw at the first
 * violation, and sums go through one saturating addition so that huge stated sizes cannot wrap
 * round to small ones.
 */
#include "features/backup/zip/archive_bounds.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <cerrno>

#include "core/utils/file_error.h"
#include "core/zip/zip_archive_reader.h"
#include "features/backup/backup_error.h"

namespace qlm {

namespace {

// The folder itself, or the nearest of its parents that exists.
QString existingFolder(QString folder) {
  // The root is its own absolutePath(), which ends the climb.
  while (!QFileInfo::exists(folder) && QFileInfo(folder).absolutePath() != folder)
    folder = QFileInfo(folder).absolutePath();
  return folder;
}

struct Room {
  quint64 bytes = 0;
  quint64 files = 0;
  bool countsFiles = false;  // some file systems have no fixed number of files
};

std::pair<dev_t, Room> roomAt(const QString& folder) {
  const QByteArray native = QFile::encodeName(existingFolder(folder));
  struct stat st;
  struct statvfs vfs;
  if (::stat(native.constData(), &st) != 0 || ::statvfs(native.constData(), &vfs) != 0)
    FileError::raise(QStringLiteral("measure the free space of"), folder, errno);
  // f_bavail counts blocks of f_frsize bytes open to unprivileged users, so root's reserve is left
  // out.
  return {st.st_dev,
          Room{quint64(vfs.f_bavail) * quint64(vfs.f_frsize), quint64(vfs.f_favail), vfs.f_files != 0}};
}

}  // namespace

void checkDeclaredSize(const ZipDirectoryEntry& entry) {
  constexpr int kStored = 0;
  constexpr int kDeflated = 8;
  constexpr quint64 kEncryptionHeaderSize = 12;
  constexpr quint64 kDeflateMostPerByte = 1032;
  const quint64 header = entry.encrypted ? kEncryptionHeaderSize : 0;
  // A size below the header's counts as no data instead of wrapping round.
  const quint64 data = entry.compressedSize >= header ? entry.compressedSize - header : 0;
  const auto refuse = [](const char* message) {
    throw BackupException(BackupError::notABackup, QString::fromLatin1(message), BackupReason::damaged);
  };
  if (entry.method == kStored && data > entry.size) refuse("an entry holds more than it says");
  if (entry.method == kStored && data < entry.size) refuse("an entry holds less than it says");
  // Dividing avoids the overflow that multiplying data could cause. Rounding down is lenient: for
  // 1 data byte, a size of 2063 passes (2063 / 1032 = 1) and 2064 is refused.
  if (entry.method == kDeflated && entry.size / kDeflateMostPerByte > data)
    refuse("an entry holds less than it says");
}

quint64 addSizes(quint64 a, quint64 b) { return a > ~quint64(0) - b ? ~quint64(0) : a + b; }

void checkStoredBytes(const std::vector<const ZipDirectoryEntry*>& entries, quint64 fileSize) {
  quint64 stored = 0;
  for (const ZipDirectoryEntry* entry : entries) {
    stored = addSizes(stored, entry->compressedSize);
    if (stored > fileSize)
      throw BackupException(BackupError::notABackup,
                            QStringLiteral("entries overlap or reach past the end of the archive"));
  }
}

void checkFreeSpace(const QList<SpaceNeed>& needs) {
  QMap<dev_t, std::pair<Room, SpaceNeed>> perDisk;
  for (const SpaceNeed& need : needs) {
    const auto [device, room] = roomAt(need.folder);
    auto& [free, total] = perDisk[device];
    // Folders on one device share this slot: the room is overwritten, since it is the same room
    // measured again, while the needs add up. Two needs of 60 bytes thus fail against 100 free,
    // though each would fit alone.
    free = room;
    total.bytes = addSizes(total.bytes, need.bytes);
    total.files = addSizes(total.files, need.files);
  }
  for (const auto& [free, total] : perDisk) {
    if (total.bytes > free.bytes)
      throw BackupException(
          BackupError::noSpace,
          QStringLiteral("the archive unpacks to %1 bytes, more than the disk has free").arg(total.bytes));
    if (free.countsFiles && total.files > free.files)
      throw BackupException(BackupError::noSpace,
                            QStringLiteral("the archive unpacks to %1 files, more than the disk has room for")
                                .arg(total.files));
  }
}

}  // namespace qlm
