#pragma once
// Thin checked wrappers over the POSIX calls that file writers share. Each throws FileError (or
// DiskFull) with the native error number and the path it concerns.

#include <QString>
#include <QStringList>

#include "core/utils/posix_fd.h"

namespace qlm::posix {

/// Opens `path` for reading. Throws FileError.
PosixFd openForReading(const QString& path);
/// Creates `path`, which must not exist yet (O_EXCL), for writing with mode 0644. Throws FileError.
PosixFd createExclusive(const QString& path);
/// Writes all `size` bytes, retrying short writes and EINTR. Throws FileError.
void writeAll(PosixFd& fd, const char* data, qint64 size, const QString& path);
/// Reads up to `size` bytes; returns 0 at the end of the file. Throws FileError.
qint64 readSome(PosixFd& fd, char* data, qint64 size, const QString& path);
/// fsync(2) then close(2). Throws FileError.
void syncAndClose(PosixFd& fd, const QString& path);
/// Flushes the written files, all on one file system, to disk: one syncfs(2) for all of them in
/// place of one fsync(2) each, so the disk is waited for once. syncfs reports a failed write
/// without saying whose (anyone's since the files were written), so then each file is flushed on
/// its own to find out. Throws FileError.
void flushAll(const QStringList& files);
/// rename(2). Throws FileError.
void renameFile(const QString& from, const QString& to);
/// Removes a file, ignoring every error (clean-up of temporary files).
void removeQuietly(const QString& path);

}  // namespace qlm::posix
