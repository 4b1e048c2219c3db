#pragma once
// Reading ZIP archives that come from outside, over libzip: the central directory (ZIP64
// included) and each entry's raw bytes, still compressed and encrypted as stored. Decryption,
// decompression and every check of the output are the caller's (see entry_unzip.h), so that the
// rules for hostile archives live in one place of our own.
//
// One reader belongs to one thread. Failures: FileError for the operating system's errors (with
// their error number), ZipFormatError for an archive libzip cannot make sense of.

#include <QString>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

struct zip;
struct zip_file;

namespace qlm {

/// An archive or entry that is not well-formed ZIP; the text is libzip's.
class ZipFormatError : public std::runtime_error {
 public:
  ZipFormatError(int zipCode, const std::string& text) : std::runtime_error(text), zipCode_(zipCode) {}
  /// libzip's error code (ZIP_ER_...).
  int zipCode() const { return zipCode_; }

 private:
  int zipCode_;
};

/// One central directory record, as far as extraction needs it.
struct ZipDirectoryEntry {
  quint64 index = 0;
  QString name;
  bool encrypted = false;
  int method = 0;
  uint32_t crc = 0;
  quint64 compressedSize = 0;  ///< including the 12-byte encryption header
  quint64 size = 0;            ///< uncompressed
};

/// The raw bytes of one entry. Move-only.
class ZipRawStream {
 public:
  explicit ZipRawStream(zip_file* file, QString archivePath);
  ZipRawStream(ZipRawStream&&) noexcept;
  ~ZipRawStream();

  /// Up to `size` bytes; 0 when the entry's stored bytes are used up or the archive ends.
  /// Throws FileError or ZipFormatError.
  qint64 read(char* buffer, qint64 size);

 private:
  struct Closer {
    void operator()(zip_file* file) const;
  };
  std::unique_ptr<zip_file, Closer> file_;
  QString archivePath_;
};

class ZipArchiveReader {
 public:
  /// Opens the archive and reads its central directory. A file without a ZIP end record has no
  /// entries. Throws FileError when the file cannot be opened, ZipFormatError for any failure of
  /// reading the directory.
  explicit ZipArchiveReader(const QString& path);
  ~ZipArchiveReader();
  ZipArchiveReader(const ZipArchiveReader&) = delete;
  ZipArchiveReader& operator=(const ZipArchiveReader&) = delete;

  const std::vector<ZipDirectoryEntry>& entries() const { return entries_; }
  /// The archive file's length in bytes.
  quint64 fileSize() const { return fileSize_; }

  /// The stored bytes of an entry, found through its local header. Throws FileError or
  /// ZipFormatError (a missing or damaged local header).
  ZipRawStream openRaw(const ZipDirectoryEntry& entry);

 private:
  struct Closer {
    void operator()(zip* archive) const;
  };
  std::unique_ptr<zip, Closer> archive_;
  QString path_;
  quint64 fileSize_ = 0;
  std::vector<ZipDirectoryEntry> entries_;
};

}  // namespace qlm
