#pragma once
// Replacing a small file so that a crash or a failed write never leaves a torn or empty file: the
// bytes go to a temporary file in the same folder, are flushed to disk, and the temporary file is
// renamed over the target; the folder is flushed too, so the new name survives a power cut.

#include <QByteArray>
#include <QString>

namespace qlm {

/// Writes `bytes` to `path`, creating the parent folder when needed. Throws FileError (DiskFull
/// for ENOSPC/EDQUOT); on failure the previous file at `path` is untouched and no temporary file
/// is left behind. Safe to call from any thread for different paths.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

/// Flushes a folder's entries (a rename inside it) to disk. Throws FileError.
void syncFolder(const QString& folder);

}  // namespace qlm
