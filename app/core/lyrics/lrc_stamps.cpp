#include "core/lyrics/lrc_stamps.h"

namespace qlm::lrc {
namespace {

bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

qsizetype digitRun(QStringView s, qsizetype pos) {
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
std::optional<Stamp> readStamp(QStringView s, qsizetype pos) {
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
qsizetype enclosedStampLength(QStringView s, qsizetype pos, QChar open, QChar close) {
  if (pos >= s.size() || s[pos] != open) return 0;
  const auto stamp = readStamp(s, pos + 1);
  if (!stamp) return 0;
  const qsizetype closeAt = pos + 1 + stamp->length;
  return closeAt < s.size() && s[closeAt] == close ? stamp->length + 2 : 0;
}

int numberOf(QStringView digits) {
  int n = 0;
  for (QChar c : digits) n = n * 10 + (c.unicode() - u'0');
  return n;
}

}  // namespace

std::optional<double> timestampOf(QStringView tag) {
  const auto stamp = readStamp(tag, 0);
  if (!stamp || stamp->length != tag.size()) return std::nullopt;
  const int seconds = numberOf(stamp->seconds);
  if (seconds >= 60) return std::nullopt;
  // One correctly rounded division, so "5", "50" and "500" give the very same 0.5.
  static constexpr double kScale[] = {1, 10, 100, 1000};
  const double fraction = numberOf(stamp->fraction) / kScale[stamp->fraction.size()];
  return numberOf(stamp->minutes) * 60.0 + seconds + fraction;
}

qsizetype bracketStampLength(QStringView text, qsizetype pos) {
  return enclosedStampLength(text, pos, u'[', u']');
}

QString withoutWordTimings(QStringView text) {
  QString out;
  qsizetype copiedTo = 0;
  for (qsizetype at = text.indexOf(u'<'); at >= 0; at = text.indexOf(u'<', at + 1)) {
    const qsizetype length = enclosedStampLength(text, at, u'<', u'>');
    if (length == 0) continue;
    out += text.sliced(copiedTo, at - copiedTo);
    copiedTo = at + length;
    at += length - 1;
  }
  if (copiedTo == 0) return text.toString();
  out += text.sliced(copiedTo);
  return out;
}

}  // namespace qlm::lrc
