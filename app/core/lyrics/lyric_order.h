#pragma once
// Putting the timed lines of an LRC text in time order. Most texts list their lines in order; a
// text that stamps one line several times ("[00:05][01:05]Chorus") is in order but for those
// repeats, which are sorted on their own and merged in from the back, in linear time and within
// the one list. Texts in any other order are sorted. Pure function; any thread.

#include <QList>
#include <vector>

#include "core/lyrics/parsed_lyrics.h"

namespace qlm {

/// A line made by the second or a later stamp of one text line.
struct RepeatedLine {
  LyricLine line;
  /// How many first stamps of text lines came before it: its place in the text.
  qsizetype firstsBefore = 0;
};

/// `firsts` (the lines of each text line's first stamp, in text order) and `repeats` (in text
/// order) as one list ordered by time, equal times in the order of the text.
QList<LyricLine> inTimeOrder(QList<LyricLine> firsts, std::vector<RepeatedLine> repeats);

}  // namespace qlm
