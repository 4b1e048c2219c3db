#include "core/utils/make_folder.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

#include "core/utils/file_error.h"

namespace qlm {

void makeFolder(const QString& path) {
  if (QDir().mkpath(path)) return;
  // mkpath hides the reason; one more mkdir(2) tells it (a file in the way gives EEXIST).
  const int code = ::mkdir(QFile::encodeName(path).constData(), 0755) == 0 ? 0 : errno;
  if (code == 0) return;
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
