#pragma once
// Creating folders, failing with the reason: QDir::mkpath only says no.

#include <QString>

namespace qlm {

/// Creates `path` and any missing parents; nothing happens when the folder exists. Throws
/// FileError (DiskFull for a full disk) with the system's reason; a file in the way gives
/// ENOTDIR ("Not a directory").
void makeFolder(const QString& path);

/// Creates a new, empty folder in the system's temporary folder, named `prefix` and a unique
/// suffix, and returns its path; the caller removes it. Blocking (it may wait for the disk): call
/// it on a worker. Throws FileError.
QString makeTemporaryFolder(const QString& prefix);

}  // namespace qlm
