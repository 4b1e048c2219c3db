/*
 * Chooses the headers that describe a download: its media type, from the extension or from the
 * leading bytes, and its file name.
 */
#include "features/import/phone_link/link_media_types.h"

#include <QHash>
#include <QMimeDatabase>

#include "core/net/form_decoding.h"

namespace qlm {

QByteArray mediaTypeOfExtension(const QString& extension) {
  // The lookup is exact, so "MP3" or ".mp3" finds no entry and gets the default.
  static const QHash<QString, QByteArray> types{
      {"mp3", "audio/mpeg"},   {"flac", "audio/flac"}, {"wav", "audio/x-wav"},
      {"m4a", "audio/mp4"},    {"aac", "audio/aac"},   {"aiff", "audio/x-aiff"},
      {"aif", "audio/x-aiff"}, {"ogg", "audio/ogg"},   {"opus", "audio/opus"},
  };
  return types.value(extension, "application/octet-stream");
}

QByteArray imageTypeOf(const QByteArray& leadingBytes) {
  if (leadingBytes.startsWith("\xFF\xD8")) return "image/jpeg";
  if (leadingBytes.startsWith("\x89PNG\r\n\x1A\n")) return "image/png";
  if (leadingBytes.startsWith("GIF87a") || leadingBytes.startsWith("GIF89a")) return "image/gif";
  // The length 4 is needed because these signatures hold a zero byte, where a plain C string would
  // end: the second would shrink to "MM".
  if (leadingBytes.startsWith(QByteArray("II*\0", 4)) || leadingBytes.startsWith(QByteArray("MM\0*", 4)))
    return "image/tiff";
  const QMimeType type = QMimeDatabase().mimeTypeForData(leadingBytes);
  return type.name().startsWith(QLatin1String("image/")) ? type.name().toLatin1() : QByteArray("image/jpeg");
}

QByteArray attachmentDisposition(const QString& fileName) {
  QByteArray plain;
  // Works on UTF-16 units, so a character outside the basic plane becomes two underscores; a"b.mp3
  // becomes a_b.mp3.
  for (const QChar c : fileName) {
    const char16_t u = c.unicode();
    plain += (u < 0x20 || u > 0x7E || u == '"' || u == '\\') ? '_' : static_cast<char>(u);
  }
  return "attachment; filename=\"" + plain + "\"; filename*=UTF-8''" + encodeUriComponent(fileName);
}

}  // namespace qlm
