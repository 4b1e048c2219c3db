#pragma once
// The file work behind storing a song, run on the storage's worker thread: copying into a new
// file, comparing contents, renaming without replacing. Every function throws FileError (DiskFull
// for ENOSPC/EDQUOT) unless it says otherwise.

#include <QString>

#include "core/utils/posix_fd.h"

namespace qlm::song_files {

/// The byte length of a regular file (links followed). A folder or device is an error.
qint64 regularFileSize(const QString& path);

/// True when the two files hold the same bytes.
bool sameContent(const QString& a, const QString& b);

/// Copies `from` into the new file `to`, which must not exist, and starts writing it to disk
/// without waiting. Returns `to` still open, so that the caller can wait for the disk
/// (posix::syncAndClose) once a whole batch is written. On failure the partial `to` is removed.
PosixFd copyIntoNewFile(const QString& from, const QString& to);

/// Renames `from` to `to` unless something exists at `to`. Returns 0 or the errno of the failure
/// (EEXIST, EXDEV across file systems, ...); never throws.
int renameNoReplace(const QString& from, const QString& to);

}  // namespace qlm::song_files
