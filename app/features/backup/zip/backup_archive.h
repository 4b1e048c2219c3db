#pragma once
// The backup archive: one encrypted ZIP file that holds the whole library in the phone edition's
// form, so that either edition restores the other's backups. In the order of writing:
//
//   default.realm                 the phone edition's library file (always first)
//   Lyrics/<track id>.json        one lyrics record per track ("/", "\" and ":" of the id as "_")
//   songs/<file name>             one song file per track
//   AlbumArts/<track id>.jpg      the track's cover, right after its song
//
// A restore also accepts a top-level "library.json" (the older desktop list) instead of
// "default.realm"; with both present the older list wins.
//
// writeBackup and extractBackup run on a backup job's worker thread (see backup_job.h) and
// block; they throw BackupException, or the unchanged error of a step that is neither a
// file-system error nor one of ours.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>

#include "features/backup/backup_models.h"
#include "features/backup/backup_progress.h"

namespace qlm {

/// A file to archive: its bytes go in under `entry`.
struct BackupFileEntry {
  QString entry;
  QString source;  ///< absolute path on disk
};

/// Bytes to archive under `entry`.
struct BackupByteEntry {
  QByteArray bytes;
  QString entry;
};

/// What an extraction produced.
struct ExtractedBackup {
  /// A song's path below "songs/" in the archive (parts joined by "/") -> the file on disk.
  QMap<QString, QString> songFiles;
  /// Whether the archive holds a top-level "library.json".
  bool hasLibraryJson = false;
};

/// Writes `contents` as the phone edition's library file at `destination`, starting from a copy
/// of its empty template at `templatePath`. The phone library writer fills this in; writeBackup
/// takes it as a value so that the archive does not depend on the database engine.
using PhoneLibraryWriter = std::function<void(const BackupContents& contents, const QString& destination,
                                              const QString& templatePath)>;

/// Writes the archive at `destination`: through destination + ".part", renamed into place (an
/// older file there is replaced only then). The library file is built as "default.realm" in
/// `workFolder`, which the caller owns. Progress runs from 0 to 1 over the file entries' bytes
/// and reaches 1 after the rename. On failure no ".part" file is left and an older archive at
/// the destination is untouched; a full disk or quota fails with noSpace.
void writeBackup(const QString& destination, const BackupContents& contents,
                 const QList<BackupFileEntry>& files, const ProgressFn& progress,
                 const QList<BackupByteEntry>& bytes, const QString& templatePath, const QString& workFolder,
                 const PhoneLibraryWriter& writeLibrary);

/// The most entries a restore takes from each of the archive's folders ("songs", "AlbumArts",
/// "Lyrics"): five times the 100 000 tracks that the library is built for, so that no real backup
/// comes near it, while an archive of tiny entries cannot keep a restore busy for hours.
inline constexpr quint64 kMaxEntriesPerFolder = 500000;

/// Unpacks the archive at `archivePath`: songs into `songsFolder` (see song_targets.h: a song
/// already there with the same size is reused, a name too long for a file is shortened), the
/// library list, "Lyrics" and "AlbumArts" into `restFolder` under their own relative paths.
/// Entries with unsafe names, other folders, oversized covers or lyrics, and songs whose
/// extension alone is too long for a file's name are skipped; more than kMaxEntriesPerFolder in
/// one folder is refused before anything is written. A failure to open the archive file is the
/// file system's error, unchanged; otherwise failures are BackupException, and the caller deletes
/// its folders.
ExtractedBackup extractBackup(const QString& archivePath, const ProgressFn& progress,
                              const QString& songsFolder, const QString& restFolder);

}  // namespace qlm
