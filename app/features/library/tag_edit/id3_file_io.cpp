/*
 * Builds a new file from an encoded tag, a span of an old file and a trailer, and compares byte
 * ranges of two files. Writing runs strictly front to back through one descriptor: tag, audio,
 * trailer, close. The audio is moved by copy_file_range where the file system supports it and
 * through a buffer where it does not. The comparisons read both files at given offsets in small
 * pieces, so memory use does not grow with the length compared.
 */
#include "features/library/tag_edit/id3_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstring>

#include "core/utils/file_error.h"
#include "core/utils/posix_io.h"
#include "features/library/tag_edit/id3_tag.h"

namespace qlm {

namespace {

// Also bounds how much audio is copied between two afterPiece calls: a span of 1 MiB gives at
// least four calls.
constexpr qint64 kCopyPiece = 262144;
// Small enough for both pieces to stay in the cache while they are compared: four times faster
// than pieces of 1 MiB.
constexpr qint64 kComparePiece = 65536;

struct stat statOf(PosixFd& fd, const QString& path) {
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) FileError::raise(QStringLiteral("stat"), path, errno);
  return info;
}

PosixFd createOrTruncate(const QString& path, mode_t mode) {
  // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link, so a link's
  // target is never truncated.
  PosixFd fd(::open(QFile::encodeName(path).constData(),
                    O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode));
  if (!fd.valid()) FileError::raise(QStringLiteral("create"), path, errno);
  // The creation mode passed through the umask; the new file takes exactly the old one's bits.
  if (::fchmod(fd.get(), mode) != 0) FileError::raise(QStringLiteral("chmod"), path, errno);
  return fd;
}

/// Copies through user space, for file systems that cannot copy in the kernel.
void copyByReading(PosixFd& from, AudioSpan span, PosixFd& to, const QString& source,
                   const QString& destination, const std::function<void()>& afterPiece) {
  // copy_file_range worked on its own offset and left the position of `from` alone, so the start
  // of the span has to be sought here.
  if (::lseek(from.get(), span.start, SEEK_SET) < 0) FileError::raise(QStringLiteral("seek"), source, errno);
  QByteArray piece(kCopyPiece, Qt::Uninitialized);
  for (qint64 left = span.end - span.start; left > 0;) {
    const qint64 n = posix::readSome(from, piece.data(), qMin(left, kCopyPiece), source);
    if (n == 0) return;
    posix::writeAll(to, piece.constData(), n, destination);
    left -= n;
    if (afterPiece) afterPiece();
  }
}

/// Copies the bytes of `span` from `from` to the end of `to`; the kernel moves the bytes where the
/// file system allows it, as cp does.
void copySpan(PosixFd& from, AudioSpan span, PosixFd& to, const QString& source, const QString& destination,
              const std::function<void()>& afterPiece) {
  loff_t at = span.start;
  bool copiedAny = false;
  while (at < span.end) {
    // The kernel advances `at` by what it copied, which may be less than asked. The null output
    // offset makes it write at the position of `to`, right behind the tag.
    const ssize_t n =
        ::copy_file_range(from.get(), &at, to.get(), nullptr, size_t(qMin(span.end - at, kCopyPiece)), 0);
    if (n > 0) {
      copiedAny = true;
      if (afterPiece) afterPiece();
      continue;
    }
    if (n == 0) return;
    if (errno == EINTR) continue;
    // These errors mean that the kernel cannot copy between these two files. The fallback starts
    // again at span.start, so it is allowed only before the first byte has been copied; later it
    // would write the same audio twice.
    const bool unsupported = errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP;
    if (!unsupported || copiedAny) FileError::raise(QStringLiteral("copy"), destination, errno);
    copyByReading(from, span, to, source, destination, afterPiece);
    return;
  }
}

/// Reads exactly `size` bytes at `offset`; false when the file ends first.
bool readExactly(PosixFd& fd, char* data, qint64 size, qint64 offset, const QString& path) {
  while (size > 0) {
    // pread may return fewer bytes than asked, so the loop goes on with the rest.
    const ssize_t n = ::pread(fd.get(), data, size_t(size), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) FileError::raise(QStringLiteral("read"), path, errno);
    if (n == 0) return false;
    data += n;
    size -= n;
    offset += n;
  }
  return true;
}

bool sameBytesOf(PosixFd& fa, qint64 offsetA, const QString& a, PosixFd& fb, qint64 offsetB, const QString& b,
                 qint64 length) {
  // Also catches the negative length that sameBytesFrom gets when both offsets lie past the ends
  // of their files.
  if (length < 1) return false;
  QByteArray pa(qMin(length, kComparePiece), Qt::Uninitialized), pb(pa.size(), Qt::Uninitialized);
  for (qint64 done = 0; done < length;) {
    // The last piece may be shorter: 150000 bytes are compared as 65536, 65536 and 18928.
    const qint64 piece = qMin(length - done, kComparePiece);
    if (!readExactly(fa, pa.data(), piece, offsetA + done, a) ||
        !readExactly(fb, pb.data(), piece, offsetB + done, b))
      return false;
    if (std::memcmp(pa.constData(), pb.constData(), size_t(piece)) != 0) return false;
    done += piece;
  }
  return true;
}

}  // namespace

void writeTagAndAudio(const Id3Tag& tag, const QString& source, AudioSpan audio, const QByteArray& trailer,
                      const QString& destination, const std::function<void()>& afterPiece) {
  // Encoding throws for a tag that is too large, so it comes before the destination is created or
  // truncated.
  const QByteArray encoded = tag.encode();
  PosixFd from = posix::openForReading(source);
  const mode_t mode = statOf(from, source).st_mode & 07777;
  PosixFd to = createOrTruncate(destination, mode);
  posix::writeAll(to, encoded.constData(), encoded.size(), destination);
  if (afterPiece) afterPiece();
  copySpan(from, audio, to, source, destination, afterPiece);
  posix::writeAll(to, trailer.constData(), trailer.size(), destination);
  // Some file systems report a failed write only on close, so its result counts as part of the
  // writing.
  if (const int code = to.close()) FileError::raise(QStringLiteral("close"), destination, code);
}

bool sameBytes(const QString& a, qint64 offsetA, const QString& b, qint64 offsetB, qint64 length) {
  PosixFd fa = posix::openForReading(a);
  PosixFd fb = posix::openForReading(b);
  return sameBytesOf(fa, offsetA, a, fb, offsetB, b, length);
}

bool sameBytesFrom(const QString& a, qint64 offsetA, const QString& b, qint64 offsetB) {
  PosixFd fa = posix::openForReading(a);
  PosixFd fb = posix::openForReading(b);
  const qint64 n = statOf(fa, a).st_size - offsetA;
  if (n != statOf(fb, b).st_size - offsetB) return false;
  return sameBytesOf(fa, offsetA, a, fb, offsetB, b, n);
}

bool startsWithMpegAudio(const QString& path) {
  PosixFd fd = posix::openForReading(path);
  unsigned char sync[2];
  if (!readExactly(fd, reinterpret_cast<char*>(sync), 2, 0, path)) return false;
  // FF FB passes; FF D8, the start of a JPEG, does not.
  return sync[0] == 0xFF && sync[1] >= 0xE0;
}

}  // namespace qlm
