#pragma once
// The file operations behind the lyrics store, synchronous, for its worker thread.

#include <QByteArray>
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

/// Deletes the file at `path`; nothing there is no failure. Throws FileError.
void removeIfPresent(const QString& path);

}  // namespace qlm::record_file
