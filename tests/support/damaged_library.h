#pragma once
// Library files with damage of the kinds users meet (a page of random bytes in an index, in a
// table, in the file's header), for tests of what the program does with a file that SQLite calls
// damaged.

#include <QByteArray>
#include <QString>

#include "support/file_bytes.h"

namespace qlm::test {

/// Writes a library file at `path` (in the support folder's layout) holding `tracks` tracks, and
/// closes it, so that the whole library lies in the main file.
void writeLibraryFile(const QString& path, int tracks);
/// Overwrites page `page` (from 1) of the closed SQLite file at `path` with fixed noise.
void damagePage(const QString& path, int page);
/// The first page of the index on Track.filePath (its root).
int filePathIndexPage(const QString& path);

}  // namespace qlm::test
