/*
 * Writes an encrypted ZIP archive front to back without seeking in the output. Each added entry
 * passes through startEntry, which notes where it begins, sends its headers and hands back the
 * cipher state that the data must continue. Everything written goes through write(), whose running
 * position_ supplies the offsets. close() turns the collected entries_ into the central directory,
 * so all adds come before it.
 */
#include "features/backup/zip/zip_crypto_writer.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <vector>

#include "core/utils/file_error.h"
#include "core/utils/posix_io.h"
#include "features/backup/backup_progress.h"
#include "features/backup/zip/zip_crypto.h"

namespace qlm {

namespace {

constexpr qint64 kChunk = 1 << 20;
// The central directory goes out in pieces of about this size instead of one write per header.
constexpr qint64 kDirectoryPiece = 1 << 20;

[[noreturn]] void refuse(const QString& what, const QString& path) { throw FileError(what, path, 0); }

QByteArray entryName(const QString& name) {
  QByteArray utf8 = name.toUtf8();
  // The limit counts UTF-8 bytes, not characters, because the header's length field does: 40000
  // Cyrillic letters take 80000 bytes and are refused.
  if (utf8.size() > zip_records::kMaxNameBytes) refuse(QStringLiteral("name too long for a zip entry"), name);
  return utf8;
}

struct SourceStatus {
  qint64 size;
  QDateTime modified;
};

SourceStatus statusOf(PosixFd& fd, const QString& path) {
  struct stat st;
  // Measures the open descriptor rather than the path, so the size belongs to the file being read
  // even if the path is replaced meanwhile.
  if (::fstat(fd.get(), &st) != 0) FileError::raise(QStringLiteral("measure"), path, errno);
  const qint64 ms = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
  return {qint64(st.st_size), QDateTime::fromMSecsSinceEpoch(ms)};
}

// Reads exactly `size` bytes; the file ending before that means it shrank since it was measured.
void readExactly(PosixFd& fd, char* buffer, qint64 size, const QString& path) {
  qint64 got = 0;
  while (got < size) {
    // A read may return less than asked, so the loop goes on from where it stopped; only 0 means
    // the end of the file.
    const qint64 n = posix::readSome(fd, buffer + got, size - got, path);
    if (n == 0) refuse(QStringLiteral("file shrank"), path);
    got += n;
  }
}

void fillRandom(char* buffer, int size) {
  if (RAND_bytes(reinterpret_cast<unsigned char*>(buffer), size) != 1)
    throw std::runtime_error("the secure random source failed");
}

}  // namespace

ZipCryptoWriter::ZipCryptoWriter(const QString& path, QByteArray password)
    : password_(std::move(password)), path_(path) {
  // Truncation makes the file start empty, in step with position_ starting at 0.
  file_ =
      PosixFd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!file_.valid()) FileError::raise(QStringLiteral("create"), path, errno);
}

void ZipCryptoWriter::addFile(const QString& name, const QString& path, const ByteCounter& onBytes) {
  const QByteArray utf8Name = entryName(name);
  PosixFd source = posix::openForReading(path);
  const SourceStatus before = statusOf(source, path);
  if (before.size > kMaxFileSize) refuse(QStringLiteral("too large for a backup entry"), path);
  // The buffer holds the whole file up to 1 MiB: 300 bytes for a 300-byte file, 1 MiB for a 5 MiB
  // one, and one byte for an empty file, whose loops never run.
  std::vector<char> buffer(size_t(std::clamp<qint64>(before.size, 1, kChunk)));
  const qint64 chunk = qint64(buffer.size());

  // The first pass only computes the checksum. It has to be known before any data goes out,
  // because both the local header and the encryption header in front of the data contain it.
  uint32_t crc = Crc32::kStart;
  for (qint64 left = before.size; left > 0;) {
    stopWhenAsked();  // a large song's first reading takes its time too
    const qint64 step = std::min(chunk, left);
    readExactly(source, buffer.data(), step, path);
    crc = Crc32::update(crc, buffer.data(), step);
    left -= step;
  }
  const uint32_t checksum = Crc32::finish(crc);

  ZipCryptoKeys keys = startEntry(utf8Name, checksum, quint64(before.size), DosStamp::of(before.modified));
  // The first pass left the offset at the end of the measured bytes.
  if (::lseek(source.get(), 0, SEEK_SET) != 0) FileError::raise(QStringLiteral("seek"), path, errno);
  uint32_t again = Crc32::kStart;
  for (qint64 left = before.size; left > 0;) {
    const qint64 step = std::min(chunk, left);
    readExactly(source, buffer.data(), step, path);
    // The checksum covers plain bytes, so it must be updated before encrypt() overwrites the
    // buffer in place.
    again = Crc32::update(again, buffer.data(), step);
    keys.encrypt(buffer.data(), step);
    write(buffer.data(), step);
    left -= step;
    if (onBytes) onBytes(step);
  }
  // A song edited while it is saved would get an entry whose checksum belongs to other bytes,
  // which every reader rejects, or a cut-off copy of a song that grew; fail this backup instead.
  if (Crc32::finish(again) != checksum || statusOf(source, path).size != before.size)
    refuse(QStringLiteral("changed while it was being backed up:"), path);
}

void ZipCryptoWriter::addBytes(const QString& name, const QByteArray& bytes) {
  const QByteArray utf8Name = entryName(name);
  QByteArray data(bytes.constData(), bytes.size());  // a deep copy: the caller's bytes stay as they are
  ZipCryptoKeys keys =
      startEntry(utf8Name, Crc32::of(data), quint64(data.size()), DosStamp::of(QDateTime::currentDateTime()));
  keys.encrypt(data.data(), data.size());
  writeAll(data);
}

ZipCryptoKeys ZipCryptoWriter::startEntry(const QByteArray& name, uint32_t crc, quint64 size,
                                          const DosStamp& stamp) {
  ZipCryptoKeys keys(password_);
  // position_ is still the offset of the local header here; the writes below move it on.
  ZipEntryRecord entry{name, crc, size, position_, stamp};
  char header[zip_records::kEncryptionHeaderSize];
  fillRandom(header, zip_records::kEncryptionHeaderSize - 1);
  // Eleven random bytes are followed by the checksum's top byte, 0xA1 for 0xA1B2C3D4. A reader
  // compares that byte after decrypting the header to notice a wrong password early.
  header[zip_records::kEncryptionHeaderSize - 1] = char(crc >> 24);
  keys.encrypt(header, zip_records::kEncryptionHeaderSize);
  entries_.push_back(entry);
  writeAll(zip_records::localHeader(entry));
  write(header, zip_records::kEncryptionHeaderSize);
  // The keys have already advanced over the 12 header bytes; data encrypted with fresh keys would
  // not decrypt.
  return keys;
}

void ZipCryptoWriter::close() {
  if (closed_) return;
  const quint64 directoryOffset = position_;
  bool anyZip64 = false;
  QByteArray piece;
  for (const ZipEntryRecord& entry : entries_) {
    anyZip64 = anyZip64 || entry.needsZip64Offset();
    piece += zip_records::centralHeader(entry);
    // The size is tested after appending, so a piece can exceed the limit by part of one header,
    // and no header is split between pieces.
    if (piece.size() >= kDirectoryPiece) {
      writeAll(piece);
      piece.clear();
    }
  }
  writeAll(piece);
  // Taken only after the last piece is out, since position_ counts written bytes and not those
  // waiting in `piece`.
  const quint64 directorySize = position_ - directoryOffset;
  writeAll(zip_records::endRecords(entries_.size(), directoryOffset, directorySize, anyZip64));
  // If a write above throws, closed_ is still false and abandon() can close the file. From here
  // on, both close() and abandon() do nothing.
  closed_ = true;
  posix::syncAndClose(file_, path_);
}

void ZipCryptoWriter::abandon() {
  if (closed_) return;
  closed_ = true;
  file_.close();
}

void ZipCryptoWriter::write(const char* data, qint64 size) {
  posix::writeAll(file_, data, size, path_);
  // Advances only when the whole block was written; after a throw, position_ may lag behind the
  // file.
  position_ += quint64(size);
}

}  // namespace qlm
