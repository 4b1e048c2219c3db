#include "core/tags/tracked_file.h"

#include <fcntl.h>
#include <taglib/tfilestream.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

#include "core/tags/tag_metadata.h"

namespace qlm {

TrackedFile::TrackedFile(QString path) : path_(std::move(path)) {}

TrackedFile::~TrackedFile() { closeOpened(); }

TagLib::IOStream* TrackedFile::openRead() {
  // Opened here rather than by the stream so that the caller learns the real errno.
  const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    throw TagReadError(
        TagReadError::Kind::FileSystem,
        QStringLiteral("cannot open %1: %2").arg(path_, QString::fromLocal8Bit(std::strerror(error))), error);
  }
  auto stream = std::make_unique<TagLib::FileStream>(fd, true);
  if (!stream->isOpen()) {
    ::close(fd);
    throw TagReadError(TagReadError::Kind::FileSystem, QStringLiteral("cannot read %1").arg(path_), EIO);
  }
  handles_.push_back(std::move(stream));
  return handles_.back().get();
}

void TrackedFile::closeOpened() {
  // A FileStream closes its handle when destroyed and reports nothing, so one failing close
  // cannot keep the others open.
  handles_.clear();
}

}  // namespace qlm
