#pragma once
// The media types and file names of phone link's downloads.

#include <QByteArray>
#include <QString>

namespace qlm {

/// The registered media type of an audio extension (lower case, no dot), for example
/// "audio/aac" for aac and "audio/x-aiff" for aif and aiff; "application/octet-stream" when
/// the extension has no entry.
QByteArray mediaTypeOfExtension(const QString& extension);

/// The image type that a file's leading bytes show (JPEG, PNG, GIF, TIFF, and the other images
/// the system's table knows); "image/jpeg" when nothing matches.
QByteArray imageTypeOf(const QByteArray& leadingBytes);

/// The Content-Disposition of a download: "attachment; filename=\"<plain>\";
/// filename*=UTF-8''<encoded>", where the plain name has "_" for every character outside
/// printable ASCII and for double quotes and backslashes (RFC 6266 with RFC 5987).
QByteArray attachmentDisposition(const QString& fileName);

}  // namespace qlm
