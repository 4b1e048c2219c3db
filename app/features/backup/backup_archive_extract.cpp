/*
 * Unpacks a backup archive into one folder for songs and another for the rest, judging the
 * archive's directory before it writes anything. The entries are filtered first, and at least one
 * library list must be among them. Then the stored sizes are held against the archive's length and
 * the unpacked sizes against the free space, and only then are files written. That order matters:
 * unpack adds the sizes as signed numbers without a check of its own.
 */
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

#include "core/utils/file_error.h"
#include "features/backup/backup_archive.h"
#include "features/backup/backup_error.h"
#include "features/backup/entry_unzip.h"
#include "features/backup/safe_entry_parts.h"
#include "features/backup/song_targets.h"
#include "features/backup/zip_archive_reader.h"

namespace qlm {

namespace {

const QString kPhoneList = QStringLiteral("default.realm");
const QString kDesktopList = QStringLiteral("library.json");
const QString kSongs = QStringLiteral("songs");
const QString kCovers = QStringLiteral("AlbumArts");
const QString kLyrics = QStringLiteral("Lyrics");
constexpr quint64 kMaxCoverSize = 10 * 1024 * 1024;
constexpr quint64 kMaxLyricsSize = 1024 * 1024;

[[noreturn]] void notABackup(const QString& message) {
  throw BackupException(BackupError::notABackup, message);
}

// Sizes come from the archive, so their sums must not wrap around.
quint64 addSizes(quint64 a, quint64 b) { return a > ~quint64(0) - b ? ~quint64(0) : a + b; }

// The folder itself, or the nearest of its parents that exists (extraction creates the rest).
QString existingFolder(QString folder) {
  // The parent of the root is the root itself, so the second test ends the loop there. With only
  // /a existing, /a/b/c is followed by /a/b and then /a.
  while (!QFileInfo::exists(folder) && QFileInfo(folder).absolutePath() != folder)
    folder = QFileInfo(folder).absolutePath();
  return folder;
}

// An entry that passed keep, with its name split into parts. A song has at least two parts, since
// keep drops a lone "songs", so something is left once the first part is removed.
struct KeptEntry {
  ZipDirectoryEntry entry;
  QStringList parts;
  bool isSong() const { return parts.first() == kSongs; }
};

// Decides by the first part of the name, compared with case. An unknown or oversized entry is left
// out silently and does not fail the restore. A cover of exactly 10485760 bytes is kept and one a
// byte larger is dropped; songs have no limit of their own here.
std::optional<KeptEntry> keep(const ZipDirectoryEntry& entry) {
  if (entry.name.endsWith(u'/') || entry.name.endsWith(u'\\')) return std::nullopt;  // a folder
  std::optional<QStringList> parts = safeEntryParts(entry.name);
  if (!parts) return std::nullopt;
  const QString& first = parts->first();
  if (parts->size() == 1) {
    if (first != kPhoneList && first != kDesktopList) return std::nullopt;
  } else if (first == kCovers) {
    if (entry.size > kMaxCoverSize) return std::nullopt;
  } else if (first == kLyrics) {
    if (entry.size > kMaxLyricsSize) return std::nullopt;
  } else if (first != kSongs) {
    return std::nullopt;
  }
  return KeptEntry{entry, *parts};
}

// Entries whose stored bytes add up to more than the file holds share bytes: the overlapping
// entries of a zip bomb, or a directory that lies about their sizes.
void checkStoredBytes(const std::vector<KeptEntry>& kept, quint64 fileSize) {
  quint64 stored = 0;
  for (const KeptEntry& k : kept) {
    stored += k.entry.compressedSize;
    // Testing after each addition also keeps the sum from wrapping, as both terms are then at most
    // fileSize. In a file of 100 bytes, entries of 60 and 50 each pass the first test, but their
    // sum of 110 fails the second.
    if (k.entry.compressedSize > fileSize || stored > fileSize)
      notABackup(QStringLiteral("entries overlap or reach past the end of the archive"));
  }
}

// A hostile archive could state sizes that fill the disk; a plain one too large for it would
// fill it before failing. Either way, refuse before writing anything.
void checkFreeSpace(const std::vector<KeptEntry>& kept, const QString& songsFolder,
                    const QString& restFolder) {
  struct Need {
    QString folder;
    quint64 bytes = 0;
  };
  Need songs{songsFolder}, rest{restFolder};
  for (const KeptEntry& k : kept) {
    Need& need = k.isSong() ? songs : rest;
    need.bytes = addSizes(need.bytes, k.entry.size);
  }
  const auto deviceAndFree = [](const QString& folder) {
    struct stat st;
    struct statvfs vfs;
    // The target folder may not exist yet and both calls need a path that does, so its nearest
    // existing parent is measured.
    const QByteArray native = QFile::encodeName(existingFolder(folder));
    if (::stat(native.constData(), &st) != 0 || ::statvfs(native.constData(), &vfs) != 0)
      FileError::raise(QStringLiteral("measure free space of"), folder, errno);
    // f_bavail counts the blocks open to unprivileged users, in units of f_frsize, so the product
    // is in bytes.
    return std::pair<dev_t, quint64>(st.st_dev, quint64(vfs.f_bavail) * quint64(vfs.f_frsize));
  };
  const auto [songsDevice, songsFree] = deviceAndFree(songs.folder);
  const auto [restDevice, restFree] = deviceAndFree(rest.folder);
  // Folders on one device draw on the same free bytes, so their needs are added. Songs of 6 GB and
  // a rest of 5 GB fit on two disks with 8 GB free each, but not on a single one.
  const bool oneDisk = songsDevice == restDevice;
  const quint64 all = addSizes(songs.bytes, rest.bytes);
  const bool fits = oneDisk ? all <= songsFree : songs.bytes <= songsFree && rest.bytes <= restFree;
  if (!fits)
    throw BackupException(
        BackupError::noSpace,
        QStringLiteral("the archive unpacks to %1 bytes, more than the disk has free").arg(all));
}

// cleanPath folds ".." away before the comparison, so the prefix test sees the final path. The
// slash after the root matters: with the root /data/rest, a target of /data/rest2 would otherwise
// pass.
QString restTarget(const QString& restFolder, const QStringList& parts) {
  const QString root = QDir::cleanPath(restFolder);
  const QString target = QDir::cleanPath(root + QLatin1Char('/') + parts.join(QLatin1Char('/')));
  if (!target.startsWith(root + QLatin1Char('/')))
    notABackup(QStringLiteral("entry outside: [") + parts.join(QStringLiteral(", ")) + QLatin1Char(']'));
  return target;
}

ExtractedBackup unpack(ZipArchiveReader& archive, std::vector<KeptEntry>& kept, const ProgressFn& progress,
                       const QString& songsFolder, const QString& restFolder) {
  ExtractedBackup result;
  // The free-space check has bounded every size and their sum.
  qint64 total = 0;
  for (const KeptEntry& k : kept) total += qint64(k.entry.size);
  BackupProgress share(total, progress);
  SongTargets songTargets(songsFolder);
  for (const KeptEntry& k : kept) {
    if (k.isSong()) {
      const QStringList relative = k.parts.mid(1);
      const SongTarget target = songTargets.choose(relative, k.entry.size);
      // A reused file is not unpacked again, but it is still recorded below and its size still
      // counts as progress, so that the shares add up to the total.
      if (!target.reuse) unzipEntry(archive, k.entry, target.path);
      // The key is the path below "songs" in the archive and the value is the file on disk, which
      // SongTargets chose.
      result.songFiles.insert(relative.join(QLatin1Char('/')), target.path);
    } else {
      unzipEntry(archive, k.entry, restTarget(restFolder, k.parts));
      if (k.parts.size() == 1 && k.parts.first() == kDesktopList) result.hasLibraryJson = true;
    }
    share.add(qint64(k.entry.size), true);
  }
  return result;
}

}  // namespace

ExtractedBackup extractBackup(const QString& archivePath, const ProgressFn& progress,
                              const QString& songsFolder, const QString& restFolder) {
  // Optional, so that the reader can be built inside the try and used after it. Only a
  // ZipFormatError is translated at this point; other exceptions of the constructor pass on
  // unchanged.
  std::optional<ZipArchiveReader> archive;
  try {
    archive.emplace(archivePath);
  } catch (const ZipFormatError& error) {
    notABackup(QString::fromStdString(error.what()));
  }

  std::vector<KeptEntry> kept;
  bool hasList = false;
  for (const ZipDirectoryEntry& entry : archive->entries()) {
    if (std::optional<KeptEntry> k = keep(entry)) {
      // keep lets a name of one part through only for the two list files, so a size of 1 means
      // that a list was found.
      hasList = hasList || k->parts.size() == 1;
      kept.push_back(std::move(*k));
    }
  }
  if (!hasList) notABackup(QStringLiteral("no library list inside"));
  // Everything else before the songs, so the list is there first.
  std::stable_partition(kept.begin(), kept.end(), [](const KeptEntry& k) { return !k.isSong(); });

  try {
    checkStoredBytes(kept, archive->fileSize());
    checkFreeSpace(kept, songsFolder, restFolder);
    return unpack(*archive, kept, progress, songsFolder, restFolder);
  } catch (const BackupException&) {
    // Passed on as it is, since the last handler would otherwise turn a noSpace into notABackup.
    throw;
  } catch (const FileError& error) {
    throw BackupException::fromFileError(error);
  } catch (const std::exception& error) {
    notABackup(QString::fromStdString(error.what()));
  }
}

}  // namespace qlm
