#pragma once
// Storing one file in the song folder, as the storage's worker runs it (one job at a time).
//
// Names: the cleaned file name, then "stem_copy(1).ext", "stem_copy(2).ext", ... The first free
// name takes the song. A file already stored under one of these names counts as the same song
// only when it has the same length and the same bytes; a different song of the same size takes
// the next free name instead. A copy goes through "." + name + ".part" and is flushed to disk
// before the rename; a move renames when the file system allows it and copies otherwise, and
// deletes the source only once the song is really stored.

#include <QString>
#include <optional>

namespace qlm {

/// The stored form ("/songs/" + name) of a file lying directly in `songsDir`; none otherwise.
/// Folders are compared exactly, and also after resolving links.
std::optional<QString> storedFormIn(const QString& songsDir, const QString& path);

/// Stores `source` in `songsDir` and returns its stored path. Throws FileError (DiskFull for a
/// full disk) for failures of measuring, reading, copying and renaming; the source is untouched
/// then and no temporary file is left.
QString storeSongFile(const QString& songsDir, const QString& source, bool move);

/// The i-th candidate name for `name`: the name itself for 0, else stem + "_copy(i)" + extension,
/// kept within the file-name limits.
QString candidateName(const QString& name, int i);

}  // namespace qlm
