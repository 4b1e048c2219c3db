/*
 * Runs POSIX calls on encoded paths and turns their failures into FileError, except in
 * removeQuietly. Descriptors travel in PosixFd, so one that is still open when an error is thrown
 * is closed by its owner.
 */
#include "core/utils/posix_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdio>

#include "core/utils/file_error.h"

namespace qlm::posix {

namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

}  // namespace

PosixFd openForReading(const QString& path) {
  PosixFd fd(::open(native(path).constData(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) FileError::raise(QStringLiteral("open"), path, errno);
  return fd;
}

PosixFd createExclusive(const QString& path) {
  // O_EXCL makes the existence test and the creation one step, so an existing file is never
  // overwritten; the umask may narrow the mode.
  PosixFd fd(::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (!fd.valid()) FileError::raise(QStringLiteral("create"), path, errno);
  return fd;
}

void writeAll(PosixFd& fd, const char* data, qint64 size, const QString& path) {
  while (size > 0) {
    const ssize_t n = ::write(fd.get(), data, static_cast<size_t>(size));
    if (n < 0) {
      if (errno == EINTR) continue;
      FileError::raise(QStringLiteral("write"), path, errno);
    }
    // After a short write, say 4 of 10 bytes, the next round starts at the fifth byte with 6 left.
    data += n;
    size -= n;
  }
}

qint64 readSome(PosixFd& fd, char* data, qint64 size, const QString& path) {
  for (;;) {
    const ssize_t n = ::read(fd.get(), data, static_cast<size_t>(size));
    // A short read is returned as it is, so fewer bytes than asked for do not mean the end of the
    // file.
    if (n >= 0) return n;
    if (errno != EINTR) FileError::raise(QStringLiteral("read"), path, errno);
  }
}

void syncAndClose(PosixFd& fd, const QString& path) {
  // The sync comes first because close alone does not wait for the data to reach the disk.
  if (::fsync(fd.get()) != 0) FileError::raise(QStringLiteral("sync"), path, errno);
  if (const int code = fd.close()) FileError::raise(QStringLiteral("close"), path, code);
}

void flushAll(const QStringList& files) {
  if (files.isEmpty()) return;
  // Any one of the files will do, since syncfs needs a descriptor only to pick the file system.
  PosixFd any = openForReading(files.first());
  if (::syncfs(any.get()) == 0) return;
  for (const QString& file : files) {
    PosixFd fd = openForReading(file);
    syncAndClose(fd, file);
  }
}

void renameFile(const QString& from, const QString& to) {
  // An existing file at the target is replaced in one step; an error names the source path.
  if (::rename(native(from).constData(), native(to).constData()) != 0)
    FileError::raise(QStringLiteral("rename"), from, errno);
}

void removeQuietly(const QString& path) { ::unlink(native(path).constData()); }

}  // namespace qlm::posix
