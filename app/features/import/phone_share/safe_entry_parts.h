#pragma once
// Cleaning of archive entry names before anything is written for them: an entry of a received
// archive may name any path, and must never reach outside the folder it is unpacked into.

#include <QStringList>
#include <optional>

namespace qlm {

/// The cleaned path parts of an entry name, or none when the entry is to be skipped: a NUL, an
/// absolute path or drive letter, a ".." part, a "__MACOSX" folder or a ".DS_Store" file. Either
/// slash separates; empty and "." parts go; in each part control characters and < > : " | ? *
/// become "_" and trailing dots and blanks go (a part left empty skips the entry).
std::optional<QStringList> safeEntryParts(const QString& entryName);

}  // namespace qlm
