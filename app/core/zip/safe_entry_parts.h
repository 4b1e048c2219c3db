#pragma once
// Cleaning the entry names of ZIP archives that come from outside (backups, phone transfers)
// before any of them becomes a path on disk.
//
// Pure function; any thread.

#include <QString>
#include <QStringList>
#include <optional>

namespace qlm {

/// The cleaned path parts of an archive entry name, or none when the entry is to be skipped.
/// "\" counts as "/"; empty parts and "." drop out; a name with NUL, an absolute name, a name that
/// starts with a drive letter ("C:") and a name with a ".." part give none. In each part the
/// characters U+0000..U+001F, U+007F and < > : " | ? * become "_", and trailing dots and blanks
/// go; a part left empty gives none, and so do no parts, a first part "__MACOSX" and a last part
/// ".DS_Store". The parts never hold a separator and are never "." or "..".
std::optional<QStringList> safeEntryParts(const QString& entryName);

}  // namespace qlm
