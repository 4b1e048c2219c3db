#include "core/utils/make_folder.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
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

}  // namespace qlm
