#pragma once
// Writing plain ZIP archives through libzip: deflated entries from files, written when the
// archive is closed. Blocking file work: used on worker threads only. Failures throw ZipError
// with libzip's text.

#include <QString>
#include <memory>

#include "core/zip/zip_error.h"

struct zip;

namespace qlm {

/// A new archive at a path (replacing one that is there), written when `close` is called.
class ZipArchiveWriter {
 public:
  explicit ZipArchiveWriter(const QString& path);
  ~ZipArchiveWriter();  ///< an archive that was not closed is discarded: nothing is written
  ZipArchiveWriter(const ZipArchiveWriter&) = delete;
  ZipArchiveWriter& operator=(const ZipArchiveWriter&) = delete;

  /// Adds the file at `source` as the entry `name` (UTF-8), deflated at the default level, as a
  /// regular Unix file with mode 0644 and the current time. The file is read during `close`.
  void addFile(const QString& name, const QString& source);
  /// Writes the archive; throws ZipError when a file cannot be read or the archive written, and
  /// then leaves nothing at the path.
  void close();

 private:
  struct Closer {
    void operator()(zip* archive) const;
  };
  std::unique_ptr<zip, Closer> archive_;
  QString path_;
};

}  // namespace qlm
