#pragma once
// The restore journal "unfinished.json" in the restore folder: which commit marker the database
// replacement adds, and which songs are being moved into the song folder. A restore writes it
// before each phase of its song swap; the recovery at start-up reads it.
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
};

}  // namespace qlm
