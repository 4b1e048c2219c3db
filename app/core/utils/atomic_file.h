#pragma once
// Replacing a small file so that a crash or a failed write never leaves a torn or empty file: the
// bytes go to a temporary file in the same folder (".<name>.<stamp>_<n>.tmp", the stamp in
// microseconds since the epoch), are flushed to disk, and the temporary file is renamed over the
// target; the folder is flushed too, so the new name survives a power cut. A process killed
// mid-write leaves its temporary file behind: start-up removes those (removeInterruptedWrites).

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace qlm {

/// Writes `bytes` to `path`, creating the parent folder when needed. Throws FileError (DiskFull
/// for ENOSPC/EDQUOT); on failure the previous file at `path` is untouched and no temporary file
/// is left behind. Safe to call from any thread for different paths.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

/// Removes from `folder` (not its subfolders) the temporary files of writes that were cut off,
/// those stamped before `startedAtMicros`: a writer of this run (which started later) may still
/// own the others. Gives how many went; a folder that cannot be read removes nothing. Never throws.
int removeInterruptedWrites(const QString& folder, qint64 startedAtMicros);

/// Flushes a folder's entries (a rename inside it) to disk. Throws FileError.
void syncFolder(const QString& folder);

}  // namespace qlm
