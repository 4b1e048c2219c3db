#include "features/library/scan/audio_file_list.h"

#include <QCoroFuture>
#include <QDirIterator>
#include <QFileInfo>
#include <QtConcurrent>

#include "core/audio/audio_file_types.h"
#include "core/utils/task.h"

namespace qlm {

namespace {

void appendAudioFilesBelow(const QString& folder, QStringList& files) {
  // Without FollowSymlinks the iterator neither enters linked folders nor reports them; links to
  // files are left out by NoSymLinks.
  QDirIterator it(folder, QDir::Files | QDir::NoSymLinks | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (isAudioFile(path) && it.fileInfo().isFile()) files.append(path);
  }
}

}  // namespace

QStringList expandImportPaths(const QStringList& paths) {
  QStringList files;
  for (const QString& path : paths) {
    const QFileInfo info(path);  // follows links, as the user meant what the link points to
    if (info.isDir())
      appendAudioFilesBelow(path, files);
    else if (info.isFile() && isAudioFile(path))
      files.append(path);
  }
  return files;
}

Task<QStringList> listImportFiles(QStringList paths) {
  QFuture<QStringList> listing = QtConcurrent::run(expandImportPaths, paths);
  co_return co_await listing;
}

}  // namespace qlm
