#pragma once
// The file operations behind the lyrics store, synchronous, for its worker thread.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace qlm::record_file {

/// The whole file; none when it does not exist or cannot be read.
std::optional<QByteArray> readWhole(const QString& path);

/// True when anything exists at `path`.
bool exists(const QString& path);

/// Writes `bytes` to "<path>.tmp" (created or emptied), flushes it to disk, renames it over `path`
/// and flushes the folder. Throws FileError (DiskFull for a full disk); the file at `path` is then
/// as it was and the temporary file is removed.
void replace(const QString& path, const QByteArray& bytes);

/// A file for replaceAll to write.
struct RecordWrite {
  QString path;
  QByteArray bytes;
};

/// Replaces each file as `replace` does, with the disk waited for once for the whole batch instead
/// of twice per file: every "<path>.tmp" is written, the file system is flushed once (each file on
/// its own when that flush reports a failure), then each is renamed over its path and the folders
/// are flushed. Throws FileError at the first failure; the files renamed before it are complete,
/// the others are as they were, and no temporary file is left.
void replaceAll(const QList<RecordWrite>& records);

/// Deletes the file at `path`; nothing there is no failure. Throws FileError.
void removeIfPresent(const QString& path);

}  // namespace qlm::record_file
