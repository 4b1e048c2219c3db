/*
 * Decodes and encodes percent-escaped text byte by byte, leaving UTF-8 to the callers at the
 * edges. formValue splits the raw query first and decodes names and values afterwards, so an
 * escaped separator stays part of its value.
 */
#include "core/net/form_decoding.h"

#include <QList>

namespace qlm {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isUnreserved(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return QByteArrayView("-_.!~*'()").contains(c);
}

}  // namespace

std::optional<QByteArray> percentDecode(QByteArrayView text, bool plusIsBlank) {
  QByteArray out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // Both digits must exist: "%4" ends here, while "%4A" becomes 4 * 16 + 10 = 74, the letter
      // J.
      if (i + 2 >= text.size()) return std::nullopt;
      const int hi = hexDigit(text[i + 1]);
      const int lo = hexDigit(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out.append(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else if (c == '+' && plusIsBlank) {
      out.append(' ');
    } else {
      out.append(c);
    }
  }
  return out;
}

// For "a=1%262&b", a gives "1&2" and b, having no "=", gives an empty string rather than none. A
// pair whose name is badly escaped is skipped, but a bad value under the wanted name ends the
// search.
std::optional<QString> formValue(const QByteArray& query, const QByteArray& name) {
  for (const QByteArray& pair : query.split('&')) {
    const qsizetype eq = pair.indexOf('=');
    const QByteArray rawName = eq < 0 ? pair : pair.left(eq);
    const std::optional<QByteArray> decodedName = percentDecode(rawName, true);
    if (!decodedName || *decodedName != name) continue;
    const std::optional<QByteArray> value =
        percentDecode(eq < 0 ? QByteArrayView() : QByteArrayView(pair).sliced(eq + 1), true);
    if (!value) return std::nullopt;
    return QString::fromUtf8(*value);
  }
  return std::nullopt;
}

QByteArray encodeUriComponent(const QString& text) {
  static const char hex[] = "0123456789ABCDEF";
  QByteArray out;
  for (const char c : text.toUtf8()) {
    if (isUnreserved(c)) {
      out.append(c);
    } else {
      // Unsigned, because a negative char would index outside the table; "é" is the bytes C3 A9
      // and becomes "%C3%A9".
      const auto u = static_cast<unsigned char>(c);
      out.append('%').append(hex[u >> 4]).append(hex[u & 0xF]);
    }
  }
  return out;
}

}  // namespace qlm
