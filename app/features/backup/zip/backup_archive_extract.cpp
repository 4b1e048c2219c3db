#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <algorithm>

#include "core/utils/file_error.h"
#include "core/utils/file_names.h"
#include "core/utils/log_categories.h"
#include "core/utils/posix_io.h"
#include "core/zip/safe_entry_parts.h"
#include "core/zip/zip_archive_reader.h"
#include "features/backup/backup_error.h"
#include "features/backup/restore/song_targets.h"
#include "features/backup/zip/archive_bounds.h"
#include "features/backup/zip/backup_archive.h"
#include "features/backup/zip/entry_unzip.h"

namespace qlm {

namespace {

const QString kPhoneList = QStringLiteral("default.realm");
const QString kDesktopList = QStringLiteral("library.json");
const QString kSongs = QStringLiteral("songs");
const QString kCovers = QStringLiteral("AlbumArts");
const QString kLyrics = QStringLiteral("Lyrics");
constexpr quint64 kMaxCoverSize = 10 * 1024 * 1024;
constexpr quint64 kMaxLyricsSize = 1024 * 1024;
constexpr char kPartSuffix[] = ".part";  // see entry_unzip.h

[[noreturn]] void notABackup(const QString& message) {
  throw BackupException(BackupError::notABackup, message);
}

// Every part of `parts` is a name the file system takes, the last one with the ".part" suffix
// that it is written under first.
bool fitsFileNames(const QStringList& parts) {
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const qsizetype suffix = i + 1 == parts.size() ? qsizetype(sizeof(kPartSuffix) - 1) : 0;
    if (parts[i].toUtf8().size() + suffix > kMaxFileNameBytes) return false;
  }
  return true;
}

struct KeptEntry {
  ZipDirectoryEntry entry;
  QStringList parts;
  bool isSong() const { return parts.first() == kSongs; }
};

std::optional<KeptEntry> keep(const ZipDirectoryEntry& entry) {
  if (entry.name.endsWith(u'/') || entry.name.endsWith(u'\\')) return std::nullopt;  // a folder
  std::optional<QStringList> parts = safeEntryParts(entry.name);
  if (!parts) return std::nullopt;
  const QString& first = parts->first();
  if (parts->size() == 1) {
    if (first != kPhoneList && first != kDesktopList) return std::nullopt;
  } else if (first == kCovers || first == kLyrics) {
    // A cover or lyrics record too large, or with a name too long, to be one is left out alone.
    if (entry.size > (first == kCovers ? kMaxCoverSize : kMaxLyricsSize) || !fitsFileNames(*parts))
      return std::nullopt;
  } else if (first != kSongs) {
    return std::nullopt;
  }
  return KeptEntry{entry, *parts};
}

// Nothing is written unless the whole archive passes the bounds.
void checkBounds(const std::vector<KeptEntry>& kept, quint64 fileSize, const QString& songsFolder,
                 const QString& restFolder) {
  std::vector<const ZipDirectoryEntry*> entries;
  SpaceNeed songs{songsFolder}, rest{restFolder};
  for (const KeptEntry& k : kept) {
    entries.push_back(&k.entry);
    SpaceNeed& need = k.isSong() ? songs : rest;
    need.bytes = addSizes(need.bytes, k.entry.size);
    need.files += 1;
  }
  checkStoredBytes(entries, fileSize);
  for (const KeptEntry& k : kept) checkDeclaredSize(k.entry);
  checkFreeSpace({songs, rest});
}

QString restTarget(const QString& restFolder, const QStringList& parts) {
  const QString root = QDir::cleanPath(restFolder);
  const QString target = QDir::cleanPath(root + QLatin1Char('/') + parts.join(QLatin1Char('/')));
  if (!target.startsWith(root + QLatin1Char('/')))
    notABackup(QStringLiteral("entry outside: [") + parts.join(QStringLiteral(", ")) + QLatin1Char(']'));
  return target;
}

// Writes every kept entry and appends what it wrote to `written`.
ExtractedBackup unpackEach(ZipArchiveReader& archive, const std::vector<KeptEntry>& kept,
                           const ProgressFn& progress, const QString& songsFolder, const QString& restFolder,
                           QStringList& written) {
  ExtractedBackup result;
  // The bounds have held every size and their sum below the free space.
  qint64 total = 0;
  for (const KeptEntry& k : kept) total += qint64(k.entry.size);
  BackupProgress share(total, progress);
  SongTargets songTargets(songsFolder);
  for (const KeptEntry& k : kept) {
    if (k.isSong()) {
      const QStringList relative = k.parts.mid(1);
      const std::optional<SongTarget> target = songTargets.choose(relative, k.entry.size);
      if (!target) {
        // Its track is left out of the restore with it, and the count restored says so.
        qCWarning(lcBackup).noquote()
            << "restore: a song whose name no file can have is left out:" << relative.join(QLatin1Char('/'));
      } else {
        if (!target->reuse) {
          unzipEntry(archive, k.entry, target->path);
          written.append(target->path);
        }
        result.songFiles.insert(relative.join(QLatin1Char('/')), target->path);
      }
    } else {
      const QString path = restTarget(restFolder, k.parts);
      unzipEntry(archive, k.entry, path);
      written.append(path);
      if (k.parts.size() == 1 && k.parts.first() == kDesktopList) result.hasLibraryJson = true;
    }
    share.add(qint64(k.entry.size), true);
  }
  // A restore moves these songs into the library and then lets the previous ones go, so they
  // must be on the disk by then. Waiting once at the end lets the disk work on all of them.
  posix::flushAll(written);
  return result;
}

// A failure part-way takes what was already written with it: a one-byte entry can pass under
// another password by chance, and the entry after it then fails.
ExtractedBackup unpack(ZipArchiveReader& archive, const std::vector<KeptEntry>& kept,
                       const ProgressFn& progress, const QString& songsFolder, const QString& restFolder) {
  QStringList written;
  try {
    return unpackEach(archive, kept, progress, songsFolder, restFolder, written);
  } catch (...) {
    for (const QString& path : written) posix::removeQuietly(path);
    throw;
  }
}

}  // namespace

ExtractedBackup extractBackup(const QString& archivePath, const ProgressFn& progress,
                              const QString& songsFolder, const QString& restFolder) {
  std::optional<ZipArchiveReader> archive;
  try {
    archive.emplace(archivePath);
  } catch (const ZipError& error) {
    // A file that is no archive at all holds no list either.
    if (error.kind() == ZipError::Kind::noArchive) notABackup(QStringLiteral("no library list inside"));
    notABackup(QString::fromStdString(error.what()));
  }

  std::vector<KeptEntry> kept;
  bool hasList = false;
  QHash<QString, quint64> perFolder;
  for (const ZipDirectoryEntry& entry : archive->entries()) {
    if (std::optional<KeptEntry> k = keep(entry)) {
      hasList = hasList || k->parts.size() == 1;
      if (++perFolder[k->parts.first()] > kMaxEntriesPerFolder)
        throw BackupException(
            BackupError::notABackup,
            QStringLiteral("more than %1 entries in %2").arg(kMaxEntriesPerFolder).arg(k->parts.first()),
            BackupReason::tooManyEntries);
      kept.push_back(std::move(*k));
    }
  }
  if (!hasList) notABackup(QStringLiteral("no library list inside"));
  // Everything else before the songs, so the list is there first.
  std::stable_partition(kept.begin(), kept.end(), [](const KeptEntry& k) { return !k.isSong(); });

  try {
    checkBounds(kept, archive->fileSize(), songsFolder, restFolder);
    return unpack(*archive, kept, progress, songsFolder, restFolder);
  } catch (const BackupException&) {
    throw;
  } catch (const FileError& error) {
    throw BackupException::fromFileError(error);
  } catch (const std::exception& error) {
    notABackup(QString::fromStdString(error.what()));
  }
}

}  // namespace qlm
