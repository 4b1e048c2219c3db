#pragma once
// The lyrics in an audio file's own tag (USLT or SYLT in MP3, LYRICS in FLAC and Ogg, "©lyr" in
// M4A), read on a worker thread so that no audio file is parsed on the UI thread.

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>
#include "core/utils/task.h"

namespace qlm {

/// Tag lyrics are cut to this many UTF-16 units, so what is handed back and parsed stays small.
inline constexpr qsizetype kMaxEmbeddedLyricsChars = 262'144;

/// The trimmed lyrics tag of the file, cut to kMaxEmbeddedLyricsChars; none when the file has
/// none or cannot be read (missing, unreadable, not audio). Synchronous: for worker threads.
std::optional<QString> embeddedLyricsOf(const QString& path);

/// embeddedLyricsOf on a worker thread, awaited from the UI thread. Never fails.
Task<std::optional<QString>> readEmbeddedLyrics(QString path);

}  // namespace qlm
