#pragma once
// Writes a file in pieces on a worker thread while the caller goes on receiving the next piece:
// at most one write is in flight. The file is created new (never over an existing one), flushed
// to disk when finished, and deleted when discarded or dropped unfinished, so an upload that
// fails half-way leaves nothing behind. Owned by one caller on the UI thread.

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include "core/utils/task.h"

namespace qlm {

class FileWriteBehind {
 public:
  /// Creates `path`, which must not exist. Throws FileError.
  static Task<std::unique_ptr<FileWriteBehind>> create(QString path);
  /// Deletes the file unless it was finished.
  ~FileWriteBehind();

  const QString& path() const { return path_; }
  qint64 written() const { return written_; }

  /// Waits for the previous piece (rethrowing its failure), then starts writing this one.
  /// Throws FileError (DiskFull when the disk is full).
  Task<void> write(QByteArray piece);
  /// Writes what is in flight, flushes the file to disk and closes it. Throws FileError.
  Task<void> finish();
  /// Waits for the write in flight (ignoring its failure), closes and deletes the file.
  Task<void> discard();

 private:
  struct Sink;
  FileWriteBehind(QString path, std::shared_ptr<Sink> sink);
  /// Closes the file and deletes it on the worker pool.
  static Task<void> removeOnWorker(std::shared_ptr<Sink> sink);

  QString path_;
  std::shared_ptr<Sink> sink_;
  std::optional<Task<void>> inFlight_;
  qint64 written_ = 0;
  bool finished_ = false;
};

}  // namespace qlm
