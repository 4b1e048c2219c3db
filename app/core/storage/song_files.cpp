#include "core/storage/song_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/utils/file_error.h"
#include "core/utils/posix_io.h"

namespace qlm::song_files {

namespace {

constexpr qint64 kChunk = 1 << 20;
constexpr size_t kKernelChunk = 16 << 20;

// Fills `buffer` as far as the file allows; short only at the end of the file.
qint64 readFull(PosixFd& fd, char* buffer, qint64 size, const QString& path) {
  qint64 total = 0;
  while (total < size) {
    const qint64 n = posix::readSome(fd, buffer + total, size - total, path);
    if (n == 0) break;
    total += n;
  }
  return total;
}

// copy_file_range(2): the kernel copies without passing the bytes through this process. False,
// with nothing written, when it cannot copy between these two files (another file system, a
// special file); the caller then copies through a buffer.
bool copyInKernel(PosixFd& in, PosixFd& out, const QString& from, const QString& to) {
  bool copiedAny = false;
  for (;;) {
    const ssize_t n = ::copy_file_range(in.get(), nullptr, out.get(), nullptr, kKernelChunk, 0);
    if (n == 0) return true;
    if (n > 0) {
      copiedAny = true;
      continue;
    }
    if (errno == EINTR) continue;
    const bool unsupported = errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP;
    if (!copiedAny && unsupported) return false;
    FileError::raise(QStringLiteral("copy"), FileError::isDiskFullCode(errno) ? to : from, errno);
  }
}

void copyThroughBuffer(PosixFd& in, PosixFd& out, const QString& from, const QString& to) {
  std::vector<char> buffer(kChunk);
  for (;;) {
    const qint64 n = posix::readSome(in, buffer.data(), kChunk, from);
    if (n == 0) return;
    posix::writeAll(out, buffer.data(), n, to);
  }
}

}  // namespace

qint64 regularFileSize(const QString& path) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0)
    FileError::raise(QStringLiteral("measure"), path, errno);
  if (!S_ISREG(st.st_mode))
    FileError::raise(QStringLiteral("measure"), path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  return st.st_size;
}

bool sameContent(const QString& a, const QString& b) {
  PosixFd fa = posix::openForReading(a);
  PosixFd fb = posix::openForReading(b);
  std::vector<char> bufferA(kChunk), bufferB(kChunk);
  for (;;) {
    const qint64 na = readFull(fa, bufferA.data(), kChunk, a);
    const qint64 nb = readFull(fb, bufferB.data(), kChunk, b);
    if (na != nb || std::memcmp(bufferA.data(), bufferB.data(), size_t(na)) != 0) return false;
    if (na < kChunk) return true;
  }
}

PosixFd copyIntoNewFile(const QString& from, const QString& to) {
  PosixFd in = posix::openForReading(from);
  PosixFd out = posix::createExclusive(to);
  try {
    if (!copyInKernel(in, out, from, to)) copyThroughBuffer(in, out, from, to);
  } catch (...) {
    out.close();
    posix::removeQuietly(to);
    throw;
  }
  // Only a hint: the disk starts on this file while the next one is copied, so that the batch's
  // later sync finds most of its bytes already written.
  ::sync_file_range(out.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
  return out;
}

int renameNoReplace(const QString& from, const QString& to) {
  const QByteArray f = QFile::encodeName(from), t = QFile::encodeName(to);
  if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL) return errno;
  // A file system without RENAME_NOREPLACE: only our serial chain writes the song folder, so a
  // test before a plain rename is as good.
  struct stat st;
  if (::lstat(t.constData(), &st) == 0) return EEXIST;
  return ::rename(f.constData(), t.constData()) == 0 ? 0 : errno;
}

}  // namespace qlm::song_files
