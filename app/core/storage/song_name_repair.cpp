#include "core/storage/song_name_repair.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <QFile>
#include <QLoggingCategory>
#include <cerrno>
#include <cstring>
#include <memory>

#include "core/storage/song_store_job.h"
#include "core/utils/file_error.h"
#include "core/utils/file_names.h"
#include "core/utils/log_categories.h"

namespace qlm {

namespace {

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

bool storable(const QByteArray& raw, const QString& decoded) {
  return QFile::encodeName(decoded) == raw && !decoded.contains(u'\\');
}

// 0, or the errno of the failure (EEXIST when something has the new name).
int renameNoReplaceIn(int folderFd, const QByteArray& from, const QByteArray& to) {
  if (::renameat2(folderFd, from.constData(), folderFd, to.constData(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL) return errno;
  // A file system without RENAME_NOREPLACE: the storage's own worker runs this, so a test before
  // a plain rename is as good.
  struct stat st;
  if (::fstatat(folderFd, to.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  return ::renameat(folderFd, from.constData(), folderFd, to.constData()) == 0 ? 0 : errno;
}

// The name with what a stored name cannot hold turned into "_", then cleaned.
std::optional<QString> repairedName(QString decoded) {
  decoded.replace(QChar::ReplacementCharacter, u'_').replace(u'\\', u'_');
  return safeFileName(decoded);
}

}  // namespace

QList<RenamedSong> renameUnstorableSongs(const QString& songsDir) {
  QList<RenamedSong> renamed;
  const QByteArray folder = QFile::encodeName(songsDir);
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.constData()));
  if (!dir) return renamed;
  const int folderFd = ::dirfd(dir.get());
  QList<QByteArray> names;
  while (const dirent* entry = ::readdir(dir.get())) {
    const QByteArray raw(entry->d_name);
    if (raw.startsWith('.')) continue;  // ".", "..", and our own temporary files
    struct stat st;
    if (::fstatat(folderFd, raw.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (!storable(raw, QFile::decodeName(raw))) names.append(raw);
  }
  for (const QByteArray& raw : names) {
    const QString shown = QFile::decodeName(raw);
    const std::optional<QString> name = repairedName(shown);
    if (!name) continue;
    for (int i = 0;; ++i) {
      const QString candidate = candidateName(*name, i);
      const QByteArray target = QFile::encodeName(candidate);
      const int failure = renameNoReplaceIn(folderFd, raw, target);
      if (failure == 0) {
        qCWarning(lcStorage).noquote()
            << "storage: renamed the song" << shown << "to" << candidate << "(its name could not be stored)";
        renamed.append({shown, candidate});
        break;
      }
      if (failure == EEXIST) continue;
      qCWarning(lcStorage).noquote() << "storage: cannot rename the song" << shown << "to" << candidate << ":"
                                     << std::strerror(failure);
      break;
    }
  }
  return renamed;
}

}  // namespace qlm
