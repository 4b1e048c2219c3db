#pragma once
// SQLite's quick check of a library file ("PRAGMA quick_check": every page, record and index entry
// is looked at, without comparing indexes to their tables row by row), on a read-only connection
// of its own. Start-up runs it on a worker after the first frame.

#include <QString>
#include <optional>

namespace qlm {

/// None when the file at `path` is sound; else what SQLite found (its first findings, or its error
/// when the damage keeps the check from running). Throws DbError when the check cannot run for
/// another reason (the file cannot be opened, the disk fails). Any thread.
std::optional<QString> quickCheckLibraryFile(const QString& path);

}  // namespace qlm
