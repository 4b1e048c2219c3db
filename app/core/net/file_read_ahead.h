#pragma once
// Reads a file in pieces on a worker thread, one piece ahead of the caller, so that a download
// streams from the disk into a socket without the UI thread ever blocking on a read.
// Owned by one caller on the UI thread.

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include "core/utils/task.h"

namespace qlm {

class FileReadAhead {
 public:
  /// Opens `path` and starts reading its first piece. Throws FileError.
  static Task<std::unique_ptr<FileReadAhead>> open(QString path, qint64 pieceSize);
  ~FileReadAhead();

  /// The next piece, empty at the end of the file; the piece after it is read meanwhile.
  /// Throws FileError.
  Task<QByteArray> next();

 private:
  struct Source;
  FileReadAhead(std::shared_ptr<Source> source, qint64 pieceSize);
  void readAhead();

  std::shared_ptr<Source> source_;
  qint64 pieceSize_;
  std::optional<Task<QByteArray>> ahead_;
  bool atEnd_ = false;
};

}  // namespace qlm
