#include "features/backup/zip/entry_unzip.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "core/utils/file_error.h"
#include "core/utils/posix_io.h"
#include "core/zip/zip_archive_reader.h"
#include "features/backup/backup_error.h"
#include "features/backup/backup_progress.h"
#include "features/backup/zip/archive_bounds.h"
#include "features/backup/zip/zip_crypto.h"

namespace qlm {

namespace {

constexpr qint64 kChunk = 1 << 20;
constexpr int kStored = 0;
constexpr int kDeflated = 8;
constexpr int kEncryptionHeaderSize = 12;

[[noreturn]] void notABackup(const QString& message, BackupReason reason = BackupReason::none) {
  throw BackupException(BackupError::notABackup, message, reason);
}

// Reads up to `size` stored bytes; the archive ending first means the entry is cut off.
void readStored(ZipEntryStream& raw, char* buffer, qint64 size) {
  qint64 got = 0;
  try {
    while (got < size) {
      const qint64 n = raw.read(buffer + got, size - got);
      if (n == 0) notABackup(QStringLiteral("ends early"), BackupReason::damaged);
      got += n;
    }
  } catch (const ZipError& error) {
    if (error.kind() == ZipError::Kind::endsEarly)
      notABackup(QStringLiteral("ends early"), BackupReason::damaged);
    notABackup(QString::fromStdString(error.what()), BackupReason::damaged);
  }
}

// Everything that leaves the entry passes here: it may never grow past the stated size.
class Output {
 public:
  Output(const QString& path, quint64 statedSize) : path_(path), statedSize_(statedSize) {
    file_ =
        PosixFd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!file_.valid()) FileError::raise(QStringLiteral("create"), path, errno);
  }

  void put(const char* data, qint64 size) {
    written_ += quint64(size);
    if (written_ > statedSize_) notABackup(QStringLiteral("an entry holds more than it says"));
    crc_ = Crc32::update(crc_, data, size);
    posix::writeAll(file_, data, size, path_);
  }
  /// Closes the file once the disk has started on it; the caller waits for the disk later.
  void finish() {
    ::sync_file_range(file_.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
    if (const int code = file_.close()) FileError::raise(QStringLiteral("close"), path_, code);
  }
  uint32_t crc() const { return Crc32::finish(crc_); }
  quint64 written() const { return written_; }

 private:
  QString path_;
  quint64 statedSize_;
  PosixFd file_;
  quint64 written_ = 0;
  uint32_t crc_ = Crc32::kStart;
};

// Raw deflate (no zlib header or trailer), fed chunk by chunk.
class Inflater {
 public:
  Inflater() {
    if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK)
      throw std::runtime_error("the decompressor failed to start");
  }
  ~Inflater() { inflateEnd(&stream_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  void feed(char* data, qint64 size, std::vector<char>& scratch, Output& out) {
    if (ended_) return;  // bytes after the end of the stream carry nothing
    stream_.next_in = reinterpret_cast<Bytef*>(data);
    stream_.avail_in = uInt(size);
    do {
      stream_.next_out = reinterpret_cast<Bytef*>(scratch.data());
      stream_.avail_out = uInt(scratch.size());
      const int rc = inflate(&stream_, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
        notABackup(QString::fromLatin1(stream_.msg ? stream_.msg : "the compressed data is damaged"));
      out.put(scratch.data(), qint64(scratch.size() - stream_.avail_out));
      if (rc == Z_STREAM_END) {
        ended_ = true;
        return;
      }
      if (rc == Z_BUF_ERROR) return;  // needs more input
    } while (stream_.avail_in > 0 || stream_.avail_out == 0);
  }

 private:
  z_stream stream_{};
  bool ended_ = false;
};

void copyOut(ZipEntryStream& raw, const ZipDirectoryEntry& entry, ZipCryptoKeys* keys, quint64 dataBytes,
             Output& out) {
  std::vector<char> buffer(size_t(std::clamp<quint64>(dataBytes, 1, kChunk)));
  std::vector<char> scratch;
  std::optional<Inflater> inflater;
  if (entry.method == kDeflated) {
    inflater.emplace();
    scratch.resize(kChunk);
  }
  for (quint64 left = dataBytes; left > 0;) {
    stopWhenAsked();
    const qint64 step = qint64(std::min<quint64>(left, buffer.size()));
    readStored(raw, buffer.data(), step);
    if (keys) keys->decrypt(buffer.data(), step);
    if (inflater)
      inflater->feed(buffer.data(), step, scratch, out);
    else
      out.put(buffer.data(), step);
    left -= quint64(step);
  }
}

}  // namespace

void unzipEntry(ZipArchiveReader& archive, const ZipDirectoryEntry& entry, const QString& target,
                const QByteArray& password) {
  if (entry.method != kStored && entry.method != kDeflated)
    notABackup(QStringLiteral("entry packed with method %1").arg(entry.method));
  if (entry.encrypted && entry.compressedSize < kEncryptionHeaderSize)
    notABackup(QStringLiteral("damaged entry"), BackupReason::damaged);
  checkDeclaredSize(entry);

  std::optional<ZipEntryStream> raw;
  try {
    raw.emplace(archive.openRaw(entry));
  } catch (const ZipError&) {
    notABackup(QStringLiteral("damaged entry"), BackupReason::damaged);
  }
  quint64 dataBytes = entry.compressedSize;
  std::optional<ZipCryptoKeys> keys;
  // The header's last byte does not refuse an entry (some writers put the time there), but when
  // it differs from the checksum's a failure of the entry is most likely the password's.
  bool passwordLooksRight = true;
  if (entry.encrypted) {
    char header[kEncryptionHeaderSize];
    readStored(*raw, header, kEncryptionHeaderSize);
    keys.emplace(password);
    keys->decrypt(header, kEncryptionHeaderSize);
    dataBytes -= kEncryptionHeaderSize;
    passwordLooksRight = quint8(header[kEncryptionHeaderSize - 1]) == quint8(entry.crc >> 24);
  }
  const BackupReason badData = passwordLooksRight ? BackupReason::damaged : BackupReason::wrongPassword;

  const QString folder = QFileInfo(target).absolutePath();
  if (!QDir().mkpath(folder)) FileError::raise(QStringLiteral("create folder"), folder, errno);
  const QString part = target + QStringLiteral(".part");
  try {
    Output out(part, entry.size);
    try {
      copyOut(*raw, entry, keys ? &*keys : nullptr, dataBytes, out);
    } catch (const BackupException& error) {
      if (error.error() != BackupError::notABackup || error.reason() != BackupReason::none) throw;
      notABackup(error.message(), badData);  // the decompressor's refusal, or an excess
    }
    out.finish();
    if (out.crc() != entry.crc)
      notABackup(QStringLiteral("damaged, or locked with another password"), badData);
    // A checksum that matches a shorter output still leaves the entry short of what it says.
    if (out.written() != entry.size) notABackup(QStringLiteral("an entry holds less than it says"), badData);
    posix::renameFile(part, target);  // replaces a file already there
  } catch (...) {
    posix::removeQuietly(part);
    throw;
  }
}

}  // namespace qlm
