#pragma once
// Lyrics turned into display lines: synced lyrics carry the moment each line begins, plain lyrics
// carry none. Values; any thread.

#include <QList>
#include <QString>
#include <optional>

namespace qlm {

struct LyricLine {
  /// Trimmed; may be empty (in synced lyrics an empty line marks a pause).
  QString text;
  /// Seconds from the start of the track, never negative, with the timing offset applied; none
  /// for plain lyrics.
  std::optional<double> time;

  bool operator==(const LyricLine&) const = default;
};

/// Indices of the lines that are active together, both inclusive; they share one time.
struct LyricRange {
  int first = 0;
  int last = 0;
  bool operator==(const LyricRange&) const = default;
};

struct ParsedLyrics {
  /// Synced: every line timed, ordered by time (equal times in text order), at most one empty line
  /// at the end. Plain: no times, no empty first or last line, no two empty lines in a row.
  QList<LyricLine> lines;
  bool synced = false;

  /// The lines active at `positionSec`: the last line that has begun, with the lines before it
  /// that share its time. None for plain lyrics, no lines, or a position before the first line.
  /// A bisection, so it stays cheap on every position update of long lyrics.
  std::optional<LyricRange> activeRange(double positionSec) const;

  bool operator==(const ParsedLyrics&) const = default;
};

}  // namespace qlm
