#include "features/library/scan/audio_file_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>
#include <memory>

#include "core/audio/audio_file_types.h"
#include "core/utils/task.h"

namespace qlm {

namespace {

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

// The folder below `folder` (raw bytes of its path), walked with the system's own names: a name
// that is not UTF-8 is seen, not skipped. Links are neither entered nor listed; a folder that
// cannot be read is left out, as before.
void appendAudioFilesBelow(const QByteArray& folder, ImportFileList& list) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.constData()));
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir.get())) {
    const QByteArray name(entry->d_name);
    if (name == "." || name == "..") continue;
    const QByteArray path = folder + '/' + name;
    struct stat st;
    if (::fstatat(::dirfd(dir.get()), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      appendAudioFilesBelow(path, list);
    } else if (S_ISREG(st.st_mode) && isAudioFile(QFile::decodeName(name))) {
      const QString shown = QFile::decodeName(path);
      if (QFile::encodeName(shown) != path) {
        list.unnamed.append(shown);
        continue;
      }
      list.files.append(shown);
      list.sizes.append(st.st_size);
    }
  }
}

}  // namespace

ImportFileList expandImportPaths(const QStringList& paths) {
  ImportFileList list;
  for (const QString& path : paths) {
    const QFileInfo info(path);  // follows links, as the user meant what the link points to
    if (info.isDir())
      appendAudioFilesBelow(QFile::encodeName(path), list);
    else if (info.isFile() && isAudioFile(path)) {
      list.files.append(path);
      list.sizes.append(info.size());
    } else if (!info.exists() && path.contains(QChar::ReplacementCharacter) && isAudioFile(path))
      list.unnamed.append(path);  // a picked or dropped file whose name did not survive as text
  }
  return list;
}

Task<ImportFileList> listImportFiles(QStringList paths) {
  QFuture<ImportFileList> listing = QtConcurrent::run(expandImportPaths, paths);
  co_return co_await listing;
}

}  // namespace qlm
