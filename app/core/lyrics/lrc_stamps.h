#pragma once
// The LRC time stamp grammar, matched by hand (the parser runs on the UI thread for every shown
// lyric, so no regular expressions): minutes of 1 to 3 digits, ":", seconds of 1 or 2 digits and
// an optional fraction of 1 to 3 digits after "." or ":". Digits are ASCII digits only.

#include <QString>
#include <QStringView>
#include <algorithm>
#include <optional>

#include "core/lyrics/lyrics_text.h"

namespace qlm::lrc {

// Inline: the parser calls these for every line, and a call across the library costs more
// than the work.
namespace detail {

inline bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

inline qsizetype digitRun(QStringView s, qsizetype pos) {
  qsizetype end = pos;
  while (end < s.size() && isDigit(s[end])) ++end;
  return end - pos;
}

struct Stamp {
  QStringView minutes, seconds, fraction;
  qsizetype length = 0;  // from the first minute digit to the end of the stamp
};

/// The stamp body at `pos` as the grammar reads it: the fraction is taken only when "." or ":" is
/// followed by 1 to 3 digits and no fourth; the caller checks what must follow the body.
inline std::optional<Stamp> readStamp(QStringView s, qsizetype pos) {
  const qsizetype minutes = digitRun(s, pos);
  if (minutes < 1 || minutes > 3 || pos + minutes >= s.size() || s[pos + minutes] != u':')
    return std::nullopt;
  const qsizetype secondsAt = pos + minutes + 1;
  const qsizetype seconds = digitRun(s, secondsAt);
  if (seconds < 1 || seconds > 2) return std::nullopt;
  Stamp stamp{s.sliced(pos, minutes), s.sliced(secondsAt, seconds), {}, minutes + 1 + seconds};
  const qsizetype markAt = secondsAt + seconds;
  if (markAt < s.size() && (s[markAt] == u'.' || s[markAt] == u':')) {
    const qsizetype fraction = digitRun(s, markAt + 1);
    if (fraction >= 1 && fraction <= 3) {
      stamp.fraction = s.sliced(markAt + 1, fraction);
      stamp.length += 1 + fraction;
    }
  }
  return stamp;
}

/// The length of "<open>stamp<close>" at `pos`, or 0.
inline qsizetype enclosedStampLength(QStringView s, qsizetype pos, QChar open, QChar close) {
  if (pos >= s.size() || s[pos] != open) return 0;
  const auto stamp = readStamp(s, pos + 1);
  if (!stamp) return 0;
  const qsizetype closeAt = pos + 1 + stamp->length;
  return closeAt < s.size() && s[closeAt] == close ? stamp->length + 2 : 0;
}

inline int numberOf(QStringView digits) {
  int n = 0;
  for (QChar c : digits) n = n * 10 + (c.unicode() - u'0');
  return n;
}

}  // namespace detail

/// The time of a tag in the form nearly every file uses, "mm:ss.xx" exactly; none for any other
/// form. Whole milliseconds and one correctly rounded division, as timestampOf does.
inline std::optional<double> commonStampOf(QStringView tag) {
  if (tag.size() != 8 || tag[2] != u':' || tag[5] != u'.') return std::nullopt;
  const char16_t* c = tag.utf16();
  const auto digit = [c](int i) { return static_cast<unsigned>(c[i] - u'0'); };
  if (digit(0) > 9 || digit(1) > 9 || digit(3) > 5 || digit(4) > 9 || digit(6) > 9 || digit(7) > 9)
    return std::nullopt;
  const unsigned ms = (digit(0) * 10 + digit(1)) * 60000 + (digit(3) * 10 + digit(4)) * 1000 +
                      (digit(6) * 10 + digit(7)) * 10;
  return ms / 1000.0;
}

/// The time in seconds of a whole bracket tag's inside ("01:23.45"), or none when the tag is not
/// exactly a stamp or its seconds are 60 or more. The time is counted in whole milliseconds and
/// divided once, so "5", "50" and "500" as fractions give the very same 0.5 s.
inline std::optional<double> timestampOf(QStringView tag) {
  if (const auto common = commonStampOf(tag)) return common;
  const auto stamp = detail::readStamp(tag, 0);
  if (!stamp || stamp->length != tag.size()) return std::nullopt;
  const int seconds = detail::numberOf(stamp->seconds);
  if (seconds >= 60) return std::nullopt;
  static constexpr int kToMs[] = {0, 100, 10, 1};
  const int fractionMs =
      stamp->fraction.isEmpty() ? 0 : detail::numberOf(stamp->fraction) * kToMs[stamp->fraction.size()];
  return (detail::numberOf(stamp->minutes) * 60000 + seconds * 1000 + fractionMs) / 1000.0;
}

/// The length of the bracketed stamp "[mm:ss(.xx)]" that starts at `pos` (the "[" itself), or 0.
/// Seconds are not range-checked here.
inline qsizetype bracketStampLength(QStringView text, qsizetype pos) {
  return detail::enclosedStampLength(text, pos, u'[', u']');
}

/// `text` without its word-timing marks ("<00:01.20>" of enhanced LRC); the blanks around a mark
/// stay.
inline QString withoutWordTimings(QStringView text) {
  // Written into one buffer of the text's length, cut to what is kept.
  QString out(text.size(), Qt::Uninitialized);
  QChar* to = out.data();
  qsizetype copiedTo = 0;
  const auto copyUpTo = [&](qsizetype end) {
    std::copy(text.begin() + copiedTo, text.begin() + end, to);
    to += end - copiedTo;
  };
  using lyrics_text::indexOfChar;
  for (qsizetype at = indexOfChar(text, u'<'); at >= 0; at = indexOfChar(text, u'<', at + 1)) {
    const qsizetype length = detail::enclosedStampLength(text, at, u'<', u'>');
    if (length == 0) continue;
    copyUpTo(at);
    copiedTo = at + length;
    at += length - 1;
  }
  copyUpTo(text.size());
  out.truncate(to - out.constData());
  return out;
}

}  // namespace qlm::lrc
