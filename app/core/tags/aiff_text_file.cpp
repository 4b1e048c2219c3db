/*
 * Looks up an AIFF chunk by its four-character name and returns the bytes before its first NUL as
 * text.
 */
#include "core/tags/aiff_text_file.h"

#include <QStringDecoder>

namespace qlm {

namespace {

QString decodeText(const QByteArray& bytes) {
  // Stateless makes a sequence cut off at the end count as an error instead of being held for a
  // next call.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(bytes);
  return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

}  // namespace

std::optional<QString> AiffTextFile::text(const char* id) {
  for (unsigned int i = 0; i < chunkCount(); ++i) {
    if (chunkName(i) != TagLib::ByteVector(id, 4)) continue;
    const TagLib::ByteVector data = chunkData(i);
    QByteArray bytes(data.data(), qsizetype(data.size()));
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0) bytes.truncate(nul);
    if (bytes.isEmpty()) return std::nullopt;
    return decodeText(bytes);
  }
  return std::nullopt;
}

}  // namespace qlm
