#pragma once
// Turning a lyrics text (LRC with [mm:ss.xx] stamps, or plain text) into display lines, and
// removing stamps from a text that is to be kept as plain lyrics. Pure functions; any thread.
//
// Texts come from users, files and the web, so parsing is bounded: only the first
// kMaxLyricsChars characters and kMaxLyricsLines lines are read, and at most kMaxLyricsLines
// lines come out, however many stamps a line repeats. Real lyrics stay far below both.

#include <QString>

#include "core/lyrics/parsed_lyrics.h"

namespace qlm {

inline constexpr qsizetype kMaxLyricsChars = 1 << 20;
inline constexpr int kMaxLyricsLines = 20000;

/// Parses `text`; `offsetMs` (the record's timing offset, positive = earlier) adds to the
/// [offset:...] tags of the text. Synced when at least two distinct stamps occur. Never fails.
ParsedLyrics parseLyrics(const QString& text, qint64 offsetMs = 0);

/// `text` with the run of stamps at the start of every line and every word-timing mark removed,
/// each line trimmed; metadata tags, other brackets and empty lines stay.
QString stripLrcTimestamps(const QString& text);

/// Whether the first letter of `text` belongs to a right-to-left script (Hebrew, Arabic and their
/// presentation forms); none when the text holds no letter.
std::optional<bool> isRightToLeft(const QString& text);

}  // namespace qlm
