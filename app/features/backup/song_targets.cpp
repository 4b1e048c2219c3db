/*
 * Decides where each unpacked song goes, or which file already there is taken for it. choose()
 * keeps a list of tried candidates per joined path, answers from it when a size matches, and
 * otherwise tries further numbers on disk until one is free or has the song's size.
 */
#include "features/backup/song_targets.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "core/utils/file_error.h"
#include "core/utils/file_names.h"
#include "features/backup/backup_error.h"

namespace qlm {

namespace {

struct Look {
  bool empty = false;             ///< nothing at all is there
  std::optional<quint64> length;  ///< a regular file's length; none for a folder or the like
};

Look lookAt(const QString& path) {
  // The link itself is tested, not its target, so a link is never reused as a song.
  struct stat st;
  if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
    return {false, S_ISREG(st.st_mode) ? std::optional<quint64>(quint64(st.st_size)) : std::nullopt};
  if (errno == ENOENT) return {true, std::nullopt};
  FileError::raise(QStringLiteral("test"), path, errno);
}

}  // namespace

// Cleaned here because choose() compares it as a prefix with a cleaned path.
SongTargets::SongTargets(QString songsFolder) : songsFolder_(QDir::cleanPath(std::move(songsFolder))) {}

QString SongTargets::candidatePath(const QString& path, int number) const {
  if (number == 1) return path;
  const QFileInfo info(path);
  const auto [stem, extension] = splitExtension(info.fileName());
  return info.path() + QLatin1Char('/') + stem + QStringLiteral(" (%1)").arg(number) + extension;
}

SongTarget SongTargets::choose(const QStringList& parts, quint64 size) {
  const QString joined = QDir::cleanPath(songsFolder_ + QLatin1Char('/') + parts.join(QLatin1Char('/')));
  if (!joined.startsWith(songsFolder_ + QLatin1Char('/')))
    throw BackupException(BackupError::notABackup, QStringLiteral("entry outside: [") +
                                                       parts.join(QStringLiteral(", ")) + QLatin1Char(']'));

  // With a 700-byte b.mp3 on disk and "b (2).mp3" free, a 500-byte b.mp3 goes to (2); a second of
  // 500 reuses (2), and one of 700 reuses the first.
  std::vector<Taken>& taken = seen_[joined];
  for (const Taken& earlier : taken)
    if (earlier.size == size) return {earlier.path, true};
  for (int number = int(taken.size()) + 1;; ++number) {
    const QString path = candidatePath(joined, number);
    const Look there = lookAt(path);
    if (there.empty) {
      // Recorded before the file exists, so a further entry of this name and another size moves on
      // to the next number.
      taken.push_back({path, size});  // the caller writes the song there now
      return {path, false};
    }
    taken.push_back({path, there.length});
    if (there.length == size) return {path, true};
  }
}

}  // namespace qlm
