#include "core/lyrics/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "core/utils/atomic_file.h"
#include "core/utils/file_error.h"
#include "core/utils/posix_io.h"

namespace qlm::record_file {

std::optional<QByteArray> readWhole(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
}

bool exists(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

void replace(const QString& path, const QByteArray& bytes) {
  const QString temp = path + QStringLiteral(".tmp");
  try {
    PosixFd fd(::open(QFile::encodeName(temp).constData(),
                      O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd.valid()) FileError::raise(QStringLiteral("create"), temp, errno);
    posix::writeAll(fd, bytes.constData(), bytes.size(), temp);
    posix::syncAndClose(fd, temp);
    posix::renameFile(temp, path);
  } catch (...) {
    posix::removeQuietly(temp);
    throw;
  }
  syncFolder(QFileInfo(path).absolutePath());
}

void removeIfPresent(const QString& path) {
  if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
    FileError::raise(QStringLiteral("delete"), path, errno);
}

}  // namespace qlm::record_file
