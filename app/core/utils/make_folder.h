#pragma once
// Creating a folder with its parents, failing with the reason: QDir::mkpath only says no.

#include <QString>

namespace qlm {

/// Creates `path` and any missing parents; nothing happens when the folder exists. Throws
/// FileError (DiskFull for a full disk) with the system's reason; a file in the way gives
/// ENOTDIR ("Not a directory").
void makeFolder(const QString& path);

}  // namespace qlm
