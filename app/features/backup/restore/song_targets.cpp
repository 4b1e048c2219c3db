/*
 * Picks the path for each song being unpacked, or finds a file that can stand for it. choose()
 * checks that the joined path stays in the songs folder, then walks the numbered names from
 * candidatePath(), looks at each on disk and records it under that joined path. A path handed out
 * must be written before a song of another name is asked for, since only the disk shows it as
 * occupied there.
 */
#include "features/backup/restore/song_targets.h"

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

// lstat does not follow links, so a link, even a dangling one, counts as present but has no
// length.
Look lookAt(const QString& path) {
  struct stat st;
  if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
    return {false, S_ISREG(st.st_mode) ? std::optional<quint64>(quint64(st.st_size)) : std::nullopt};
  // A missing parent folder gives ENOENT too, so a path in a folder not yet made counts as free.
  if (errno == ENOENT) return {true, std::nullopt};
  FileError::raise(QStringLiteral("test"), path, errno);
}

// `stem` + `tail` (a number and the extension), with the stem cut short where the name and
// `suffix` after it exceed the file system's limit; none when nothing of the stem is left.
std::optional<QString> fittedName(const QString& stem, const QString& tail, const QString& suffix) {
  const QString whole = stem + tail;
  if ((whole + suffix).toUtf8().size() <= kMaxFileNameBytes) return whole;
  // `suffix` only reserves room and is chopped off again: of 255 bytes, " (2).mp3" and ".part"
  // take 13 and leave the stem 242.
  const QString fitted = fitFileName(stem, tail + suffix);
  if (fitted.size() == tail.size() + suffix.size()) return std::nullopt;
  return fitted.chopped(suffix.size());
}

}  // namespace

SongTargets::SongTargets(QString songsFolder) : songsFolder_(QDir::cleanPath(std::move(songsFolder))) {}

std::optional<QString> SongTargets::candidatePath(const QStringList& parts, int number) const {
  QString path = songsFolder_;
  for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
    const std::optional<QString> folder = fittedName(parts[i], {}, {});
    if (!folder) return std::nullopt;
    path += QLatin1Char('/') + *folder;
  }
  const auto [stem, extension] = splitExtension(parts.last());
  const QString tail = (number == 1 ? QString() : QStringLiteral(" (%1)").arg(number)) + extension;
  const std::optional<QString> name = fittedName(stem, tail, QStringLiteral(".part"));
  if (!name) return std::nullopt;
  return path + QLatin1Char('/') + *name;
}

std::optional<SongTarget> SongTargets::choose(const QStringList& parts, quint64 size) {
  const QString joined = QDir::cleanPath(songsFolder_ + QLatin1Char('/') + parts.join(QLatin1Char('/')));
  // The slash keeps "/songs2" from passing as "/songs". Empty `parts` give the folder itself and
  // throw too, so candidatePath can rely on last().
  if (!joined.startsWith(songsFolder_ + QLatin1Char('/')))
    throw BackupException(BackupError::notABackup, QStringLiteral("entry outside: [") +
                                                       parts.join(QStringLiteral(", ")) + QLatin1Char(']'));

  std::vector<Taken>& taken = seen_[joined];
  for (const Taken& earlier : taken)
    if (earlier.size == size) return SongTarget{earlier.path, true};
  // taken[n - 1] holds candidate n, so with two recorded the search goes on at (3).
  for (int number = int(taken.size()) + 1;; ++number) {
    const std::optional<QString> path = candidatePath(parts, number);
    if (!path) return std::nullopt;
    const Look there = lookAt(*path);
    if (there.empty) {
      taken.push_back({*path, size});  // the caller writes the song there now
      written_.insert(*path);
      return SongTarget{*path, false};
    }
    // A file written for another name is recorded without a length, so later calls with this name
    // pass it by too.
    const std::optional<quint64> length = written_.contains(*path) ? std::nullopt : there.length;
    taken.push_back({*path, length});
    if (length == size) return SongTarget{*path, true};
  }
}

}  // namespace qlm
