#pragma once
// Where the songs of one extraction land in the songs folder. A song goes to its own path unless
// a file of another size is there; then "name (2).ext", "name (3).ext", ... are tried, and a file
// of the song's size found on the way is taken as the song already unpacked.
//
// A name longer than the file system takes (255 bytes, with the ".part" a song is written under
// first) is shortened, keeping its extension and number. A file that the extraction wrote for an
// entry of another name is never taken as the song, whatever its size: shortened and numbered
// names can meet another entry's own.
//
// One object per extraction, on its worker thread; it remembers what it has seen, so that many
// entries with one name cost one look at the folder each instead of one per earlier entry.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qlm {

struct SongTarget {
  QString path;
  bool reuse = false;  ///< a file of the song's size is already there: nothing to extract
};

class SongTargets {
 public:
  explicit SongTargets(QString songsFolder);

  /// The target of the song whose path below the songs folder is `parts`, `size` bytes long.
  /// The caller writes the song there unless `reuse` is set. None when no name the file system
  /// takes keeps anything of the song's own (its extension alone is too long). Throws
  /// BackupException (notABackup) when the path would leave the songs folder, FileError when a
  /// test fails.
  std::optional<SongTarget> choose(const QStringList& parts, quint64 size);

 private:
  struct Taken {
    QString path;
    std::optional<quint64> size;  ///< none for what can never be reused (a folder, say)
  };

  std::optional<QString> candidatePath(const QStringList& parts, int number) const;

  QString songsFolder_;
  /// Per joined path, the candidates tried so far: the path itself, then (2), (3), ...
  QHash<QString, std::vector<Taken>> seen_;
  /// Every path this object gave out to be written.
  QSet<QString> written_;
};

}  // namespace qlm
