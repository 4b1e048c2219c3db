#include "core/utils/make_folder.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>

#include "core/utils/file_error.h"

namespace qlm {

namespace {

// The outermost folder of `path` that is missing: the one whose making fails with the reason.
QString firstMissingFolder(const QString& path) {
  QString first = QDir::cleanPath(QDir(path).absolutePath());
  for (QString parent = QFileInfo(first).path(); parent != first && !QFileInfo::exists(parent);
       parent = QFileInfo(first).path())
    first = parent;
  return first;
}

}  // namespace

void makeFolder(const QString& path) {
  if (QDir().mkpath(path)) return;
  // mkpath hides the reason; one more mkdir(2) of the first missing folder tells it (a read-only
  // disk, no permission; a file in the way gives EEXIST).
  const QString first = firstMissingFolder(path);
  const int code = ::mkdir(QFile::encodeName(first).constData(), 0755) == 0 ? 0 : errno;
  if (code == 0 && QDir().mkpath(path)) return;
  FileError::raise(QStringLiteral("create folder"), path, code == EEXIST ? ENOTDIR : code);
}

QString makeTemporaryFolder(const QString& prefix) {
  const QString pattern = QDir::tempPath() + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX");
  errno = 0;
  QTemporaryDir made(pattern);
  if (!made.isValid()) FileError::raise(QStringLiteral("create folder"), pattern, errno ? errno : EACCES);
  made.setAutoRemove(false);
  return made.path();
}

}  // namespace qlm
