#pragma once
// Reading ZIP archives that come from outside, over libzip: the central directory (ZIP64
// included) and each entry either as its stored bytes (still compressed and encrypted, for a
// caller that decrypts and checks the output itself) or decoded by libzip (stored or deflated,
// unencrypted, its checksum checked at the end).
//
// The reader never turns an entry name into a path: callers clean names (safe_entry_parts.h) and
// bound what they unpack. One reader belongs to one thread; its work blocks on the disk.
// Failures: FileError for the operating system's errors (with their error number), ZipError for
// an archive or entry that libzip cannot make sense of.

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/zip/zip_error.h"

struct zip;
struct zip_file;

namespace qlm {

/// One central directory record.
struct ZipDirectoryEntry {
  quint64 index = 0;
  QString name;
  bool encrypted = false;
  int method = 0;  ///< 0 stored, 8 deflated, other values as the ZIP format numbers them
  uint32_t crc = 0;
  quint64 compressedSize = 0;  ///< the stored bytes, including the 12-byte encryption header
  quint64 size = 0;            ///< uncompressed, as the directory states it
};

/// The bytes of one entry, read in order. Move-only.
class ZipEntryStream {
 public:
  /// `limit`: the most bytes it gives (a raw entry's stored bytes), none for no limit.
  ZipEntryStream(zip_file* file, QString archivePath, std::optional<quint64> limit);
  ZipEntryStream(ZipEntryStream&&) noexcept;
  ~ZipEntryStream();

  /// Up to `size` bytes; 0 at the end of the entry. Throws FileError, or ZipError (endsEarly
  /// when the archive ends inside the entry; a decoded entry's bad data or wrong checksum).
  qint64 read(char* buffer, qint64 size);

 private:
  struct Closer {
    void operator()(zip_file* file) const;
  };
  std::unique_ptr<zip_file, Closer> file_;
  QString archivePath_;
  std::optional<quint64> left_;
};

class ZipArchiveReader {
 public:
  /// Opens the archive and reads its central directory. Throws FileError when the file cannot be
  /// opened, ZipError (noArchive) for a file without an end record (an empty one too) and
  /// ZipError for any other failure of reading the directory.
  explicit ZipArchiveReader(const QString& path);
  ~ZipArchiveReader();
  ZipArchiveReader(const ZipArchiveReader&) = delete;
  ZipArchiveReader& operator=(const ZipArchiveReader&) = delete;

  const std::vector<ZipDirectoryEntry>& entries() const { return entries_; }
  /// The archive file's length in bytes.
  quint64 fileSize() const { return fileSize_; }

  /// The stored bytes of an entry, found through its local header: at most compressedSize bytes,
  /// neither decrypted nor decompressed nor checked. Throws FileError or ZipError (a missing or
  /// damaged local header).
  ZipEntryStream openRaw(const ZipDirectoryEntry& entry) const;
  /// The entry's content, inflated by libzip. Throws FileError or ZipError (an encrypted entry,
  /// a method libzip cannot decode, a damaged local header).
  ZipEntryStream openDecoded(const ZipDirectoryEntry& entry) const;

 private:
  ZipEntryStream open(const ZipDirectoryEntry& entry, int flags, std::optional<quint64> limit) const;

  struct Closer {
    void operator()(zip* archive) const;
  };
  std::unique_ptr<zip, Closer> archive_;
  QString path_;
  quint64 fileSize_ = 0;
  std::vector<ZipDirectoryEntry> entries_;
};

}  // namespace qlm
