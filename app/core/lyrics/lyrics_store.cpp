#include "core/lyrics/lyrics_store.h"

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <cerrno>

#include "core/utils/file_error.h"

namespace qlm {

std::shared_ptr<LyricsStore> LyricsStore::open(const QString& supportDir) {
  const QString directory = QDir(supportDir).filePath(QString::fromLatin1(kFolderName));
  if (!QDir().mkpath(directory)) {
    // mkpath hides the reason; one more mkdir(2) tells it (a file in the way gives EEXIST).
    const int code = ::mkdir(QFile::encodeName(directory).constData(), 0755) == 0 ? 0 : errno;
    FileError::raise(QStringLiteral("create folder"), directory, code == EEXIST ? ENOTDIR : code);
  }
  return std::make_shared<LyricsStore>(directory);
}

}  // namespace qlm
