#pragma once
// Reading a preference file (the file itself or one of its side files) at start-up, which must
// never wait on it or take the machine's memory: only a regular file is read (a named pipe in its
// place would block the start for good), and only up to a size far beyond any setting.
//
// Blocking but bounded; any thread.

#include <QByteArray>
#include <QString>
#include <optional>

namespace qlm {

/// The most bytes a preference file may hold: 64 MiB, sixteen times a saved queue of 100 000
/// tracks (4 MB).
inline constexpr qint64 kMostPreferenceFileBytes = 64 * 1024 * 1024;

/// The bytes of the regular file at `path` of at most `mostBytes`. None, with why in `refusal`,
/// for something else in its place (a named pipe, a socket, a device) or a larger file, which is
/// neither waited on nor read further. Throws FileError when the file cannot be opened or read, or
/// when a folder stands in its place.
std::optional<QByteArray> readPreferenceFile(const QString& path, QString& refusal,
                                             qint64 mostBytes = kMostPreferenceFileBytes);

}  // namespace qlm
