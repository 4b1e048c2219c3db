/*
 * Opens the path once, judges what was opened by its descriptor and reads it in chunks into
 * memory. Failing system calls and a folder throw; another kind of file, or too many bytes, gives
 * no result and a reason in the caller's refusal text. The size is checked before the first read
 * and again after each chunk.
 */
#include "core/prefs/preference_file_read.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>
#include <cerrno>

#include "core/utils/file_error.h"
#include "core/utils/posix_fd.h"
#include "core/utils/posix_io.h"

namespace qlm {

namespace {

QString kindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return QStringLiteral("a named pipe");
  if (S_ISSOCK(mode)) return QStringLiteral("a socket");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("a device");
  return QStringLiteral("no regular file");
}

QString tooLarge(qint64 size, qint64 mostBytes) {
  return QStringLiteral("it holds %1 bytes or more, far more than any setting takes (at most %2)")
      .arg(size)
      .arg(mostBytes);
}

}  // namespace

std::optional<QByteArray> readPreferenceFile(const QString& path, QString& refusal, qint64 mostBytes) {
  // Non-blocking: opening a named pipe for reading otherwise waits for a writer that never comes.
  PosixFd file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!file.valid()) FileError::raise(QStringLiteral("open"), path, errno);
  struct stat info {};
  // Asking the descriptor, not the path, ties type and size to the file that is read, even if the
  // path is replaced meanwhile.
  if (::fstat(file.get(), &info) != 0) FileError::raise(QStringLiteral("read"), path, errno);
  // Opening a folder read-only succeeds, so it has to be caught here.
  if (S_ISDIR(info.st_mode)) FileError::raise(QStringLiteral("read"), path, EISDIR);
  if (!S_ISREG(info.st_mode)) {
    refusal = QStringLiteral("it is ") + kindOf(info.st_mode) + QStringLiteral(", not a file");
    return std::nullopt;
  }
  // Has to come before the reservation below, which would otherwise take memory for the whole
  // size.
  if (info.st_size > mostBytes) {
    refusal = tooLarge(info.st_size, mostBytes);
    return std::nullopt;
  }
  QByteArray bytes;
  bytes.reserve(qsizetype(info.st_size));
  char chunk[64 * 1024];
  while (const qint64 n = posix::readSome(file, chunk, sizeof chunk, path)) {
    bytes.append(chunk, n);
    // It grew while it was read.
    if (bytes.size() > mostBytes) {
      refusal = tooLarge(bytes.size(), mostBytes);
      return std::nullopt;
    }
  }
  return bytes;
}

}  // namespace qlm
