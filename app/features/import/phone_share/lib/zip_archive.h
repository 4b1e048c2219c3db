#pragma once
// Plain ZIP archives through libzip: writing deflated entries from files, and reading entries one
// after another as streams. The libzip handles stay inside these two small move-only owners.
// Blocking file work: used on worker threads only. Failures throw ZipError with libzip's text.

#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <string>

struct zip;
struct zip_file;

namespace qlm {

class ZipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A new archive at a path (replacing one that is there), written when `close` is called.
class ZipWriter {
 public:
  explicit ZipWriter(const QString& path);
  ~ZipWriter();  ///< an archive that was not closed is discarded: nothing is written
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  /// Adds the file at `source` as the entry `name` (UTF-8), deflated at the default level, as a
  /// regular Unix file with mode 0644 and the current time. The file is read during `close`.
  void addFile(const QString& name, const QString& source);
  /// Writes the archive; throws ZipError when a file cannot be read or the archive written.
  void close();

 private:
  zip* archive_ = nullptr;
  QString path_;
};

/// An archive opened for reading its central directory and its entries in order.
class ZipReader {
 public:
  struct Entry {
    QString name;
    qint64 declaredSize = 0;  ///< the uncompressed size the directory states
  };

  explicit ZipReader(const QString& path);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  qint64 count() const;
  Entry entry(qint64 index) const;

  /// Streams one entry's uncompressed content.
  class Stream {
   public:
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    /// Up to `size` bytes into `data`; 0 at the end. Throws ZipError (bad data, wrong checksum).
    qint64 read(char* data, qint64 size);

   private:
    friend class ZipReader;
    explicit Stream(zip_file* file) : file_(file) {}
    zip_file* file_;
  };
  Stream open(qint64 index) const;

 private:
  zip* archive_ = nullptr;
};

}  // namespace qlm
