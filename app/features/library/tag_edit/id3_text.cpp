/*
 * Converts between the bodies of ID3v2 text frames and QString. Decoding goes through
 * `decodeTexts`, which checks the encoding byte, decodes the whole rest and only then splits it at
 * NULs; `decodeText` takes the first part. Encoding picks the form by the tag's version and the
 * characters.
 */
#include "features/library/tag_edit/id3_text.h"

#include <algorithm>

namespace qlm::id3 {

namespace {

// The values are the encoding bytes as they stand in the frame.
enum Encoding : char { latin1 = 0, utf16 = 1, utf16be = 2, utf8 = 3 };

QString decodeUtf16(const char* bytes, qsizetype size, bool bigEndian) {
  QString text;
  text.reserve(size / 2);
  // Surrogate pairs need no care, since QString holds UTF-16 as well.
  for (qsizetype i = 0; i + 1 < size; i += 2) {
    const auto hi = static_cast<uchar>(bytes[bigEndian ? i : i + 1]);
    const auto lo = static_cast<uchar>(bytes[bigEndian ? i + 1 : i]);
    text.append(QChar(static_cast<char16_t>((hi << 8) | lo)));
  }
  return text;
}

QString decodeBody(char encoding, const char* bytes, qsizetype size) {
  switch (encoding) {
    case latin1:
      return QString::fromLatin1(bytes, size);
    case utf16: {
      const bool bom = size >= 2;
      const auto b0 = bom ? static_cast<uchar>(bytes[0]) : 0, b1 = bom ? static_cast<uchar>(bytes[1]) : 0;
      if (b0 == 0xFE && b1 == 0xFF) return decodeUtf16(bytes + 2, size - 2, true);
      if (b0 == 0xFF && b1 == 0xFE) return decodeUtf16(bytes + 2, size - 2, false);
      // Without a byte-order mark the text is read as little-endian.
      return decodeUtf16(bytes, size, false);
    }
    case utf16be:
      return decodeUtf16(bytes, size, true);
    default:
      return QString::fromUtf8(bytes, size);
  }
}

}  // namespace

std::optional<QStringList> decodeTexts(const QByteArray& body) {
  if (body.isEmpty()) return std::nullopt;
  const char encoding = body.at(0);
  // The byte 0xFF is refused whether char is signed (below 0) or unsigned (above 3), so the
  // default case of decodeBody means UTF-8 only.
  if (encoding < latin1 || encoding > utf8) return std::nullopt;
  // Splitting the raw bytes would break UTF-16, where "A" already contains a zero byte. Empty
  // texts before the last filled one stay, so positions are kept; a body of nothing but the
  // encoding byte gives an empty list.
  QStringList texts = decodeBody(encoding, body.constData() + 1, body.size() - 1).split(QChar(0));
  while (!texts.isEmpty() && texts.back().isEmpty()) texts.removeLast();
  return texts;
}

std::optional<QString> decodeText(const QByteArray& body) {
  const std::optional<QStringList> texts = decodeTexts(body);
  if (!texts) return std::nullopt;
  return texts->value(0);
}

QByteArray encodeText(int version, const QString& text) {
  QByteArray body;
  if (version == 4) {
    body.append(char(utf8));
    body.append(text.toUtf8());
    return body;
  }
  const bool latin = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
  if (latin) {
    body.append(char(latin1));
    body.append(text.toLatin1());
    return body;
  }
  body.reserve(3 + text.size() * 2);
  // U+03A9 is written as 01 FF FE A9 03.
  body.append(char(utf16)).append(char(0xFF)).append(char(0xFE));
  for (QChar c : text) body.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
  return body;
}

QString trackText(qint64 number, const QString& old) {
  const qsizetype slash = old.indexOf(u'/');
  // Everything from the slash on is copied as it is; without a slash only the number remains.
  return QString::number(number) + (slash >= 0 ? old.mid(slash) : QString());
}

}  // namespace qlm::id3
