#pragma once
// Songs left in the song folder under names that a stored path cannot hold: names that are not
// valid UTF-8 (which no text path can reach) and names with a backslash (a separator to every
// other reader of stored paths). Each is renamed once, within the folder, to a free safe name, so
// that the import of strays records it like any other song instead of skipping it, or copying it
// to a second file, at every start.

#include <QList>
#include <QString>

namespace qlm {

struct RenamedSong {
  QString from;  ///< the old name as it can be shown (bytes that are not UTF-8 shown as U+FFFD)
  QString to;    ///< the new name
};

/// Renames the regular files directly in `songsDir` whose names cannot be stored (see above) to
/// the name with every such byte and every backslash turned into "_", cleaned as every stored
/// name is, taking "_copy(n)" before the extension when that name is taken. A file whose name
/// cleans to nothing (no extension) is left alone. Never throws; a failed rename is logged and
/// the file left as it was.
QList<RenamedSong> renameUnstorableSongs(const QString& songsDir);

}  // namespace qlm
