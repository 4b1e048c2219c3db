#include "core/net/file_read_ahead.h"

#include "core/net/net_io_pool.h"
#include "core/utils/posix_io.h"
#include "core/utils/task.h"
#include "core/utils/worker_task.h"

namespace qlm {

// Touched by one worker job at a time: each read starts after the previous one was awaited.
struct FileReadAhead::Source {
  QString path;
  PosixFd fd;
};

Task<std::unique_ptr<FileReadAhead>> FileReadAhead::open(QString path, qint64 pieceSize) {
  auto source = std::make_shared<Source>();
  source->path = path;
  Task<void> opening =
      runOnWorker(netIoPool(), [source] { source->fd = posix::openForReading(source->path); });
  co_await std::move(opening);
  std::unique_ptr<FileReadAhead> reader(new FileReadAhead(source, pieceSize));
  reader->readAhead();
  co_return reader;
}

FileReadAhead::FileReadAhead(std::shared_ptr<Source> source, qint64 pieceSize)
    : source_(std::move(source)), pieceSize_(pieceSize) {}

// A read still running when the reader goes keeps its source alive until it ends.
FileReadAhead::~FileReadAhead() = default;

void FileReadAhead::readAhead() {
  ahead_.emplace(runOnWorker(netIoPool(), [source = source_, size = pieceSize_] {
    QByteArray piece(size, Qt::Uninitialized);
    qint64 filled = 0;
    while (filled < size) {
      const qint64 n = posix::readSome(source->fd, piece.data() + filled, size - filled, source->path);
      if (n == 0) break;
      filled += n;
    }
    piece.truncate(filled);
    return piece;
  }));
}

Task<QByteArray> FileReadAhead::next() {
  if (atEnd_ || !ahead_) co_return QByteArray();
  Task<QByteArray> current = std::move(*ahead_);
  ahead_.reset();
  QByteArray piece = co_await std::move(current);
  if (piece.size() < pieceSize_) {
    atEnd_ = true;
  } else {
    readAhead();
  }
  co_return piece;
}

}  // namespace qlm
