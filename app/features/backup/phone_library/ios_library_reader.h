#pragma once
// Reads the phone edition's library file ("default.realm" from a backup archive) back into a
// backup's contents, by the file's own schema: whatever of the phone edition's tables and columns
// the file has is read, and missing values take their defaults.

#include <QString>

#include "features/backup/backup_error.h"
#include "features/backup/backup_models.h"

namespace qlm {

/// The tracks, playlists and plays of the phone library file at `path`; `events` stays empty (the
/// import and remove history rows are skipped). The file is opened without writing to it.
///
/// Throws BackupException (notABackup) when the file cannot be opened as a database or has no
/// "Music" table; other failures of the engine while reading reach the caller as RealmError.
/// Runs on the caller's thread.
BackupContents readIosLibrary(const QString& path);

}  // namespace qlm
