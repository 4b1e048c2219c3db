/*
 * Reads a lyrics file into a bounded buffer and turns its bytes into text. The coroutine hands the
 * blocking read to the global thread pool; there the file is opened, checked and read to its end,
 * then decoded by trying encodings from the strictest to the one that accepts any bytes. Open,
 * check and read failures all end in the same unreadableFile exception.
 */
#include "core/lyrics/lyrics_file.h"
#include "core/utils/task.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>
#include <QStringDecoder>
#include <QThreadPool>
#include <cerrno>

#include "core/lyrics/lyrics_exception.h"
#include "core/utils/posix_io.h"
#include "core/utils/worker_task.h"

namespace qlm {
namespace {

// Starts at 2 to skip the byte-order mark. After FF FE, the bytes 41 00 give 0x41 | 0x00 << 8, the
// letter A.
QString utf16Units(const QByteArray& bytes, bool littleEndian) {
  QString text;
  text.reserve(bytes.size() / 2);
  for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<uchar>(bytes[i]);
    const auto b = static_cast<uchar>(bytes[i + 1]);
    text += QChar(littleEndian ? char16_t(a | b << 8) : char16_t(a << 8 | b));
  }
  return text;
}

[[noreturn]] void unreadable() { throw LyricsException(LyricsError::unreadableFile); }

}  // namespace

QString decodeLyricsBytes(const QByteArray& bytes) {
  auto utf8 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(bytes);
  if (!utf8.hasError()) return text;
  // FF and FE occur nowhere in valid UTF-8, so marked UTF-16 has always failed the test above and
  // reaches these lines.
  if (bytes.startsWith("\xFF\xFE")) return utf16Units(bytes, true);
  if (bytes.startsWith("\xFE\xFF")) return utf16Units(bytes, false);
  return QString::fromLatin1(bytes);
}

QString readLyricsFileNow(const QString& path) {
  // O_NONBLOCK keeps the open from waiting on a pipe that has no writer. The checks use the
  // descriptor, so they describe the very file that is read.
  PosixFd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_size > kMaxLyricsFileBytes)
    unreadable();
  // One byte more than the limit tells a file that grew past it since the size was read.
  QByteArray bytes(kMaxLyricsFileBytes + 1, Qt::Uninitialized);
  qint64 filled = 0;
  try {
    // A read may return fewer bytes than asked for, so it repeats until the end of the file or a
    // full buffer.
    while (filled < bytes.size()) {
      const qint64 n = posix::readSome(fd, bytes.data() + filled, bytes.size() - filled, path);
      if (n == 0) break;
      filled += n;
    }
  } catch (const std::exception&) {
    unreadable();
  }
  if (filled > kMaxLyricsFileBytes) unreadable();
  bytes.truncate(filled);
  return decodeLyricsBytes(bytes);
}

// The path is taken by value and copied into the job, so neither depends on a string of the
// caller's while the worker runs.
Task<QString> readLyricsFile(QString path) {
  // Named locals: GCC 12 mishandles temporaries inside co_await expressions.
  auto job = [path] { return readLyricsFileNow(path); };
  Task<QString> reading = runOnWorker(*QThreadPool::globalInstance(), std::move(job));
  co_return co_await reading;
}

}  // namespace qlm
