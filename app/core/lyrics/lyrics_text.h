#pragma once
// White space as lyrics and search texts understand it, written out instead of left to a library's
// idea of "\s" (which differs between regex engines and leaves out U+FEFF): U+0009 to U+000D,
// U+0020, U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000 and
// U+FEFF, the byte-order mark that editors leave at the start of files. All of them lie in the
// Basic Multilingual Plane, so one UTF-16 unit decides.

#include <QString>
#include <QStringView>

namespace qlm::lyrics_text {

constexpr bool isSpace(char16_t c) {
  if (c > 0x20 && c < 0x85) return false;  // printable ASCII, the common case, in one test
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0xFEFF;
}

/// The same set as the inside of a regular-expression character class ("[" + kSpaceChars + "]"),
/// for patterns that need white space.
inline constexpr const char* kSpaceChars =
    "\\x{0009}-\\x{000D}\\x{0020}\\x{0085}\\x{00A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}"
    "\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}";

/// `text` without white space at both ends, or at the start only.
Q_ALWAYS_INLINE QStringView trimmedStart(QStringView text) {
  qsizetype begin = 0;
  while (begin < text.size() && isSpace(text[begin].unicode())) ++begin;
  return text.sliced(begin);
}
Q_ALWAYS_INLINE QStringView trimmed(QStringView text) {
  text = trimmedStart(text);
  qsizetype end = text.size();
  while (end > 0 && isSpace(text[end - 1].unicode())) --end;
  return text.first(end);
}
inline QString trimmedString(QStringView text) { return trimmed(text).toString(); }
/// The same for a string: the string itself (shared, not copied) when there is nothing to trim.
inline QString trimmedString(const QString& text) {
  const QStringView kept = trimmed(text);
  return kept.size() == text.size() ? text : kept.toString();
}
inline QString trimmedString(QString&& text) {
  const QStringView kept = trimmed(text);
  return kept.size() == text.size() ? std::move(text) : kept.toString();
}

/// The index of `c` in `text` at or after `from`, or -1. A plain loop for short texts: Qt 6.4's
/// QStringView::indexOf(QChar) runs a general substring search for the one character.
inline qsizetype indexOfChar(QStringView text, char16_t c, qsizetype from = 0) {
  for (qsizetype i = from; i < text.size(); ++i)
    if (text[i].unicode() == c) return i;
  return -1;
}

/// The longest start of `text` of at most `maxUnits` UTF-16 units that does not end inside a
/// surrogate pair.
QStringView cappedAt(QStringView text, qsizetype maxUnits);

/// Calls `visit` with every code point of `text` in order (a lone surrogate as itself) until it
/// returns false.
template <class Visit>
void forEachCodePoint(QStringView text, Visit visit) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    if (!visit(c)) return;
  }
}

}  // namespace qlm::lyrics_text
