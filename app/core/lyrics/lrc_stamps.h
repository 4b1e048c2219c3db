#pragma once
// The LRC time stamp grammar, matched by hand (the parser runs on the UI thread for every shown
// lyric, so no regular expressions): minutes of 1 to 3 digits, ":", seconds of 1 or 2 digits and
// an optional fraction of 1 to 3 digits after "." or ":". Digits are ASCII digits only.

#include <QString>
#include <QStringView>
#include <optional>

namespace qlm::lrc {

/// The time in seconds of a whole bracket tag's inside ("01:23.45"), or none when the tag is not
/// exactly a stamp or its seconds are 60 or more. "5" and "50" as fractions are both 0.5 s.
std::optional<double> timestampOf(QStringView tag);

/// The length of the bracketed stamp "[mm:ss(.xx)]" that starts at `pos` (the "[" itself), or 0.
/// Seconds are not range-checked here.
qsizetype bracketStampLength(QStringView text, qsizetype pos);

/// `text` without its word-timing marks ("<00:01.20>" of enhanced LRC); the blanks around a mark
/// stay.
QString withoutWordTimings(QStringView text);

}  // namespace qlm::lrc
