#include "core/storage/song_store_job.h"

#include <QDir>
#include <QFileInfo>

#include "core/storage/song_files.h"
#include "core/storage/stored_path.h"
#include "core/utils/atomic_file.h"
#include "core/utils/file_error.h"
#include "core/utils/file_names.h"
#include "core/utils/posix_io.h"

namespace qlm {

namespace {

QString nameFor(const QString& source) {
  const QString last = QFileInfo(source).fileName();
  if (auto cleaned = safeFileName(last)) return *cleaned;
  return safeFileName(QStringLiteral("Track") + splitExtension(last).second)
      .value_or(QStringLiteral("Track"));
}

QString tempNameFor(const QString& candidate) {
  return fitFileName(QLatin1Char('.') + candidate, QStringLiteral(".part"));
}

void syncFolderQuietly(const QString& folder) {
  try {
    syncFolder(folder);
  } catch (const FileError&) {
    // The song is in place; a folder that cannot be flushed only weakens crash safety.
  }
}

QString copyInto(const QDir& songs, const QString& source, const QString& candidate) {
  const QString temp = songs.filePath(tempNameFor(candidate));
  const QString target = songs.filePath(candidate);
  posix::removeQuietly(temp);  // a leftover of a crash, which clearLeftovers has not seen yet
  song_files::copyIntoNewFile(source, temp);
  if (const int code = song_files::renameNoReplace(temp, target)) {
    posix::removeQuietly(temp);
    FileError::raise(QStringLiteral("rename"), temp, code);
  }
  syncFolderQuietly(songs.path());
  return storedPathFor(candidate);
}

}  // namespace

std::optional<QString> storedFormIn(const QString& songsDir, const QString& path) {
  const QFileInfo file(path);
  const QString name = file.fileName();
  if (!isPlainFileName(name)) return std::nullopt;
  const QString parent = QDir::cleanPath(file.absolutePath());
  if (parent == QDir::cleanPath(songsDir)) return storedPathFor(name);
  const QString canonicalParent = QFileInfo(parent).canonicalFilePath();
  if (!canonicalParent.isEmpty() && canonicalParent == QFileInfo(songsDir).canonicalFilePath())
    return storedPathFor(name);
  return std::nullopt;
}

QString candidateName(const QString& name, int i) {
  if (i == 0) return name;
  const auto [stem, extension] = splitExtension(name);
  return fitFileName(stem, QStringLiteral("_copy(%1)").arg(i) + extension);
}

QString storeSongFile(const QString& songsDir, const QString& source, bool move) {
  if (auto stored = storedFormIn(songsDir, source)) return *stored;
  const qint64 length = song_files::regularFileSize(source);
  const QString name = nameFor(source);
  if (!QDir().mkpath(songsDir)) FileError::raise(QStringLiteral("create folder"), songsDir, errno);
  const QDir songs(songsDir);
  for (int i = 0;; ++i) {
    const QString candidate = candidateName(name, i);
    const QString target = songs.filePath(candidate);
    if (!entryExists(target)) {
      if (move && song_files::renameNoReplace(source, target) == 0) {
        syncFolderQuietly(songsDir);
        return storedPathFor(candidate);
      }
      const QString stored = copyInto(songs, source, candidate);
      if (move) posix::removeQuietly(source);
      return stored;
    }
    const QFileInfo existing(target);
    if (existing.isFile() && !existing.isSymLink() && existing.size() == length &&
        song_files::sameContent(source, target)) {
      if (move) posix::removeQuietly(source);
      return storedPathFor(candidate);
    }
  }
}

}  // namespace qlm
