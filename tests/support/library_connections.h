#pragma once
// How many connections of this process have a library file open, for tests of who closes theirs.

#include <QString>

namespace qlm::test {

/// The connections of this process to the library file at `libraryFile`: each holds a descriptor
/// of its log ("-wal") while it is open. (SQLite may keep the main file's descriptor of a closed
/// connection for the next one, so that one does not tell.)
int connectionsTo(const QString& libraryFile);

}  // namespace qlm::test
