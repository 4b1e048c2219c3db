/*
 * Maps stored paths to files by text alone, without looking at the disk; the song folder is fixed
 * when the resolver is made.
 */
#include "core/audio/track_file_resolver.h"

#include <QDir>

#include "core/storage/app_folders.h"

namespace qlm {

QString resolveStoredPath(const QString& songsDir, const QString& storedPath) {
  static const QString prefix = QStringLiteral("/songs/");
  if (!storedPath.startsWith(prefix)) return storedPath;
  const QString root = QDir::cleanPath(songsDir);
  const QString file = QDir::cleanPath(root + '/' + storedPath.mid(prefix.size()));
  // The added slash rejects sibling folders: under /d/songs, "/songs/../songs2/a" cleans to
  // /d/songs2/a and gives an empty path.
  return file.startsWith(root + '/') ? file : QString();
}

std::shared_ptr<TrackFileResolver> makeTrackFileResolver(ProviderContainer&) {
  const QString songs = QDir(AppFolders::fromEnvironment().localDataDir()).filePath(QStringLiteral("songs"));
  return std::make_shared<TrackFileResolver>(
      [songs](const QString& p) { return resolveStoredPath(songs, p); });
}

}  // namespace qlm
