#pragma once
// File-name rules shared by everything that turns outside names (dropped files, downloads, phone
// transfers) into names on disk.

#include <QString>
#include <optional>
#include <utility>

namespace qlm {

/// The longest cleaned name in UTF-16 code units, and in bytes of UTF-8 (the Linux name limit).
inline constexpr int kMaxFileNameChars = 180;
inline constexpr int kMaxFileNameBytes = 255;

/// Cleans the last segment of a name or path (either separator) into a name that is safe in one of
/// our folders: control characters and " < > : | ? * become "_", dots and blanks around it go, and
/// it is cut to 180 code units and 255 UTF-8 bytes on a character boundary, keeping its extension.
/// None for none, for an empty result and for a name without an extension. The result never
/// contains a separator and never starts with a dot.
std::optional<QString> safeFileName(const std::optional<QString>& nameOrPath);

/// The longest start of `stem` followed by `tail` that keeps within both limits, cut between
/// characters (never inside a surrogate pair). The stem may be cut away entirely.
QString fitFileName(const QString& stem, const QString& tail);

/// Splits a name into stem and extension (with its dot); a leading dot starts no extension.
std::pair<QString, QString> splitExtension(const QString& name);

/// The first path in `folder` where nothing exists (no file, folder or link): `name`, then
/// "stem (2).ext", "stem (3).ext", ... Throws FileError when the existence test itself fails.
QString freeFilePath(const QString& folder, const QString& name);

/// True when anything (file, folder, link, even a dangling one) exists at `path`.
/// Throws FileError when the test fails for another reason than absence.
bool entryExists(const QString& path);

/// prefix + microseconds since the epoch + "_" + a per-process sequence number + suffix; unique
/// within the process even for calls in the same microsecond. Thread-safe.
QString uniqueTempName(const QString& prefix, const QString& suffix);

}  // namespace qlm
