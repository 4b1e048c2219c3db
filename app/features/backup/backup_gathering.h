#pragma once
// Gathering a backup: the whole library read from the database into the snapshot the archive
// carries, with the song, cover and lyrics entries that go in beside it. Songs that are missing
// or gone are left out, and with them their plays, covers, lyrics and places in playlists.
//
// Blocking: it tests every song file and reads every lyrics record, so it runs on a worker with
// a connection of its own, never on the UI thread. The artwork and lyrics stores are asked only
// what they allow from any thread.

#include <QList>
#include <QString>

#include "features/backup/backup_models.h"
#include "features/backup/zip/backup_archive.h"

namespace qlm {

class AppStorage;
class ArtworkStore;
class BackupLyrics;
class DbConnection;

/// Everything handed to the archive writer.
struct BackupPlan {
  BackupContents contents;
  QList<BackupFileEntry> files;  ///< per track its song, then its cover when it has one
  QList<BackupByteEntry> bytes;  ///< lyrics records in track order
};

/// The tracks that a backup would hold now, in database order: not flagged missing, and with a
/// regular file on disk. Throws DbError, or FileError when a song cannot be tested.
int countBackupTracks(DbConnection& db, const AppStorage& storage);

/// The plan of a backup of the library, read in one read transaction so that it is one moment's
/// library. Throws DbError, FileError (a song that cannot be tested).
BackupPlan gatherBackup(DbConnection& db, const AppStorage& storage, const ArtworkStore& artwork,
                        const BackupLyrics& lyrics);

}  // namespace qlm
