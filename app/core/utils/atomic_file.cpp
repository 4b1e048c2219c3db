#include "core/utils/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>

#include "core/utils/file_error.h"
#include "core/utils/file_names.h"
#include "core/utils/posix_io.h"

namespace qlm {

void syncFolder(const QString& folder) {
  PosixFd fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) FileError::raise(QStringLiteral("open"), folder, errno);
  posix::syncAndClose(fd, folder);
}

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
  const QFileInfo target(path);
  const QString folder = target.absolutePath();
  if (!QDir().mkpath(folder)) FileError::raise(QStringLiteral("create folder"), folder, errno);
  const QString temp =
      folder + QLatin1Char('/') +
      uniqueTempName(QLatin1Char('.') + target.fileName() + QLatin1Char('.'), QStringLiteral(".tmp"));
  try {
    PosixFd fd = posix::createExclusive(temp);
    posix::writeAll(fd, bytes.constData(), bytes.size(), temp);
    posix::syncAndClose(fd, temp);
    posix::renameFile(temp, target.absoluteFilePath());
  } catch (...) {
    posix::removeQuietly(temp);
    throw;
  }
  syncFolder(folder);
}

}  // namespace qlm
