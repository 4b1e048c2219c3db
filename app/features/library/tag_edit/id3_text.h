#pragma once
// The text encodings of ID3v2 text frames: the first body byte names the encoding (0 ISO-8859-1,
// 1 UTF-16 with an optional byte-order mark, 2 UTF-16 big-endian, 3 UTF-8), the rest is the text.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace qlm::id3 {

/// The text of a text frame's body, cut at its first NUL. None for an empty body or an unknown
/// encoding. Malformed UTF-8 is replaced, not refused; a last odd byte of UTF-16 is ignored.
std::optional<QString> decodeText(const QByteArray& body);
/// Every text of the body, as version 4 separates several texts by NULs; the empty ones left by
/// NULs at the end are not among them.
std::optional<QStringList> decodeTexts(const QByteArray& body);

/// The body of a text frame for a tag of `version`: UTF-8 for version 4; for version 3
/// ISO-8859-1 when every character is below U+0100, else UTF-16 little-endian after FF FE.
/// No terminating NUL.
QByteArray encodeText(int version, const QString& text);

/// The track text that replaces `old` for the track `number`: a total that `old` gives after "/"
/// stays (3/12 set to 7 is 7/12). The same in every tag of the file.
QString trackText(qint64 number, const QString& old);

}  // namespace qlm::id3
