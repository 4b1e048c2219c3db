#pragma once
// Not libzip, which (1.7.3 in Debian 12) gives each traditionally encrypted entry flag bit 3 and a
// data descriptor where the phone edition's archives have flags 0x0801 and none, and which writes
// the whole archive only when it is closed.
//
// Writes a backup archive: a ZIP file whose entries are stored and encrypted with the traditional
// PKWARE cipher under one password. It streams: each entry's header and data are written when it
// is added, the central directory and the end records (ZIP64 where needed) when it is closed.
//
// One writer belongs to the backup job's worker thread; every call blocks. Failures are FileError
// (DiskFull for a full disk or quota); the writer's own refusals carry no error number. After a
// failed add the file holds a partial entry: the caller abandons the writer and deletes the file.

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

#include "core/utils/posix_fd.h"
#include "features/backup/zip/backup_password.h"
#include "features/backup/zip/zip_records.h"

namespace qlm {

class ZipCryptoKeys;

class ZipCryptoWriter {
 public:
  /// Called with the number of plain bytes written after each data chunk of a file.
  using ByteCounter = std::function<void(qint64)>;

  /// The largest file an entry can hold: its stored size, 12 bytes more, must fit in 32 bits.
  static constexpr qint64 kMaxFileSize = 0xFFFFFFF3;

  /// Creates or truncates the file at `path`. Throws FileError.
  explicit ZipCryptoWriter(const QString& path, QByteArray password = backupPassword());
  ZipCryptoWriter(const ZipCryptoWriter&) = delete;
  ZipCryptoWriter& operator=(const ZipCryptoWriter&) = delete;

  /// Adds the file at `path` as the entry `name`, stamped with the file's modification time. The
  /// file is read twice (checksum, then data); one that shrinks, grows or changes in between
  /// fails the add rather than leave an entry whose checksum does not match its data.
  void addFile(const QString& name, const QString& path, const ByteCounter& onBytes = {});
  /// Adds a small entry holding `bytes`, stamped with the current time.
  void addBytes(const QString& name, const QByteArray& bytes);

  /// Writes the central directory and the end records, flushes the file to disk and closes it.
  /// Does nothing once closed.
  void close();
  /// Closes the file without writing anything more, ignoring errors. Does nothing once closed.
  void abandon();

  bool isClosed() const { return closed_; }
  /// Bytes written so far: the offset of the next record.
  quint64 position() const { return position_; }

 private:
  /// Writes the local header and the encryption header; returns the keys that go on into the data.
  ZipCryptoKeys startEntry(const QByteArray& name, uint32_t crc, quint64 size, const DosStamp& stamp);
  void write(const char* data, qint64 size);
  void writeAll(const QByteArray& bytes) { write(bytes.constData(), bytes.size()); }

  QByteArray password_;
  PosixFd file_;
  QString path_;
  std::vector<ZipEntryRecord> entries_;
  quint64 position_ = 0;
  bool closed_ = false;
};

}  // namespace qlm
