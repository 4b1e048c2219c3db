/*
 * Builds sort keys for names: the constructor lower-cases the text, cuts it into alternating digit
 * and other runs and appends each in encoded form, so comparing two keys is one string comparison.
 */
#include "features/library/natural_key.h"

#include "core/utils/lower_case.h"

namespace qlm {

namespace {

bool isAsciiDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

void appendDigitRun(QString& out, QStringView digits) {
  // Stops before the last digit: "007" becomes "7", and "000" keeps one "0" instead of an empty
  // value.
  qsizetype firstSignificant = 0;
  while (firstSignificant + 1 < digits.size() && digits[firstSignificant] == u'0') ++firstSignificant;
  const QStringView value = digits.mid(firstSignificant);
  const auto length = static_cast<quint32>(value.size());
  out.append(QChar(u'\0'));
  // The high half of the length goes first, so length decides before digits: "9" (length 1) sorts
  // before "10" (length 2).
  out.append(QChar(static_cast<char16_t>(length >> 16)));
  out.append(QChar(static_cast<char16_t>(length & 0xFFFF)));
  out.append(value);
}

void appendTextRun(QString& out, QStringView text) {
  out.append(QChar(u'\x01'));
  for (QChar c : text) {
    // A run of blanks alone still leaves its marker, which keeps "1 2" apart from "12".
    if (c == u' ') continue;
    out.append(c.unicode() < 2 ? QChar(u'\x02') : c);
  }
}

}  // namespace

NaturalKey::NaturalKey(QStringView text) {
  const QString lower = lowerCased(text);
  encoded_.reserve(lower.size() + 6);
  qsizetype runStart = 0;
  while (runStart < lower.size()) {
    const bool digits = isAsciiDigit(lower[runStart]);
    qsizetype runEnd = runStart + 1;
    while (runEnd < lower.size() && isAsciiDigit(lower[runEnd]) == digits) ++runEnd;
    const QStringView run = QStringView(lower).mid(runStart, runEnd - runStart);
    if (digits) {
      appendDigitRun(encoded_, run);
    } else {
      appendTextRun(encoded_, run);
    }
    runStart = runEnd;
  }
}

int NaturalKey::compare(const NaturalKey& other) const {
  return QStringView(encoded_).compare(QStringView(other.encoded_), Qt::CaseSensitive);
}

int naturalCompare(QStringView a, QStringView b) { return NaturalKey(a).compare(NaturalKey(b)); }

}  // namespace qlm
