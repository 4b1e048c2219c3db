#pragma once
// Extracting one archive entry to a file: its stored bytes are decrypted (traditional PKWARE,
// when the entry is encrypted) and inflated (deflate) or copied (stored) into target + ".part",
// never beyond the size the directory states, and the file takes its name only when its checksum
// matches. A failed entry leaves no ".part" file. The disk starts on the file at once, but the
// caller waits for it (posix::flushAll) once all its entries are out, not after each one.
//
// Runs on the backup job's worker thread; blocking.

#include <QByteArray>
#include <QString>

#include "features/backup/zip/backup_password.h"

namespace qlm {

class ZipArchiveReader;
struct ZipDirectoryEntry;

/// Writes `entry` of `archive` to `target` (creating its folder), replacing a file there.
/// Throws BackupException (notABackup) for a damaged entry or a wrong password, FileError for
/// the file system's failures.
void unzipEntry(ZipArchiveReader& archive, const ZipDirectoryEntry& entry, const QString& target,
                const QByteArray& password = backupPassword());

}  // namespace qlm
