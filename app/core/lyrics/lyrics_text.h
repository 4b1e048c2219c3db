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
QStringView trimmed(QStringView text);
QStringView trimmedStart(QStringView text);
inline QString trimmedString(QStringView text) { return trimmed(text).toString(); }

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
