#pragma once
// Writes a backup's library as the phone edition's own database file ("default.realm" inside the
// archive), so that the phone edition restores desktop backups. The file is made from the phone
// edition's empty library (the template) and filled through the template's own schema: tables and
// columns are found by name at run time.
//
// Runs on the backup job's worker thread; it opens only its own files, never the desktop library.

#include <QString>

#include "features/backup/backup_error.h"
#include "features/backup/backup_models.h"

namespace qlm {

/// The schema version the phone edition expects of its library file.
inline constexpr uint64_t kIosLibrarySchemaVersion = 7;

/// The phone edition's empty library, compiled in; copy it to a file to pass it as the template.
inline constexpr const char* kIosLibraryTemplateAsset = ":/Quilmera/assets/backup/ios_library_template.realm";

/// Writes `contents` as a compacted phone library file at `destination`, replacing any database
/// file and ".lock" file there. The work copy of the template, `destination` + ".template", is
/// removed afterwards, also on failure. Tracks are written once per id (the first wins); playlist
/// entries and plays of tracks that are not written are left out.
///
/// Throws BackupException (failed) for a template without one of the tables "Music", "Playlist",
/// "PlaylistMusic" and "Stats"; RealmError when the engine refuses the template or a value (a
/// column missing or of another type); FileError (DiskFull for a full disk) when the template
/// cannot be copied.
void writeIosLibrary(const BackupContents& contents, const QString& destination, const QString& templatePath);

}  // namespace qlm
