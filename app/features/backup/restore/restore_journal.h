#pragma once
// The restore journal "unfinished.json" in the restore folder: which commit marker the database
// replacement adds, and which songs are being moved into the song folder. A restore writes it
// before each phase of its song swap; the recovery at start-up reads it. Every write replaces
// the file atomically, so the recovery finds either the previous journal or the new one.
//
//   {"commit":"<id of the marker LibraryEvent>","movingIn":["a.mp3","b.flac"]}

#include <QString>
#include <QStringList>
#include <optional>

namespace qlm {

struct RestoreJournal {
  static constexpr const char* kFileName = "unfinished.json";
  static constexpr const char* kReplacedFolder = "replaced";

  QString commit;
  QStringList movingIn;

  /// The journal in `path`; none when it cannot be read or has another shape. Names in "movingIn"
  /// must be plain file names (no folder part, not "." or ".."), since recovery deletes them from
  /// the song folder.
  static std::optional<RestoreJournal> read(const QString& path);

  /// Replaces the journal at `path` whole, creating its folder when needed: a temporary file,
  /// flushed, renamed over the old one, the folder flushed. When it returns, the journal survives
  /// a crash or a power cut; on failure the previous journal is untouched. Throws FileError.
  void write(const QString& path) const;
};

}  // namespace qlm
