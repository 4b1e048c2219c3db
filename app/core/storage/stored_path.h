#pragma once
// Stored paths: a track's filePath that begins with "/songs/" names a file directly in the song
// folder, independent of where that folder lies. Only a plain file name may follow the prefix;
// anything else ("/songs/../x", "/songs/a/b", "/songs/a\b") names no stored file and is never
// resolved or deleted. Names compare exactly: Linux file names are case-sensitive.

#include <QString>
#include <optional>

namespace qlm {

inline constexpr const char* kSongsPrefix = "/songs/";

/// True when `path` is in stored form (begins with "/songs/"), whatever follows.
bool isStoredPath(const QString& path);

/// True for a name that can only name an entry directly in a folder: not empty, not "." or "..",
/// no "/", "\" or NUL.
bool isPlainFileName(const QString& name);

/// The file name of a stored path whose rest is a plain file name; none otherwise.
std::optional<QString> storedFileName(const QString& path);

/// "/songs/" + name.
QString storedPathFor(const QString& fileName);

}  // namespace qlm
