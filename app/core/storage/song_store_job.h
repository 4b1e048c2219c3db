#pragma once
// Storing files in the song folder, as the storage's worker runs it (one batch at a time).
//
// Names: the cleaned file name, then "stem_copy(1).ext", "stem_copy(2).ext", ... The first free
// name takes the song. A file already stored under one of these names (or taken by an earlier
// file of the same batch) counts as the same song only when it has the same length and the same
// bytes; a different song of the same size takes the next free name instead.
//
// Durability: a copy goes through "." + name + ".part". The batch's copies are written first,
// each one's writeback started at once; then the file system is flushed once for all of them
// (each copy on its own when that reports a failure), each is renamed into place, and the folder
// is flushed once. So a name in the song folder never shows a file whose bytes are not
// on disk, and when the batch returns every song it reports is on disk under its name: a record
// written after that never points at a lost file. A move renames when the file system allows it
// and copies otherwise, and deletes the source only once its song is on disk.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/utils/file_error.h"

namespace qlm {

/// What became of one source of a batch.
struct SongStoreOutcome {
  QString storedPath;                ///< "/songs/" + name; empty when the source could not be stored
  bool isNewCopy = false;            ///< a new file was copied in for it, and its source is left in place
  std::optional<FileError> failure;  ///< why it could not be stored
};

/// The stored form ("/songs/" + name) of a file lying directly in `songsDir`; none otherwise.
/// Folders are compared exactly, and also after resolving links.
std::optional<QString> storedFormIn(const QString& songsDir, const QString& path);

/// Stores `sources` in `songsDir` in order, one outcome per source. A failure of measuring,
/// reading, copying, syncing or renaming is that source's outcome (its source untouched, no
/// temporary file left); a full disk also ends the batch, so the list then stops at that source.
QList<SongStoreOutcome> storeSongFiles(const QString& songsDir, const QStringList& sources, bool move);

/// The i-th candidate name for `name`: the name itself for 0, else stem + "_copy(i)" + extension,
/// kept within the file-name limits.
QString candidateName(const QString& name, int i);

}  // namespace qlm
