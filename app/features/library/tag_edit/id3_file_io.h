#pragma once
// The file work of the tag editor around an ID3 tag: writing a new file made of a tag and the old
// file's audio, comparing the audio of two files, and recognising a bare MPEG audio stream. All
// synchronous, for the tag editor's worker thread; file-system failures throw FileError (DiskFull
// for a full disk or quota), and every file opened here is closed on every way out.

#include <QString>
#include <functional>

namespace qlm {

class Id3Tag;

/// Where the audio lies in a file: from `start` up to `end` (not included).
struct AudioSpan {
  qint64 start = 0;
  qint64 end = 0;
};

/// Writes `destination` (created, or truncated when it exists) as the encoded `tag`, the bytes of
/// `source` in `audio` and then `trailer` (the tags that follow the audio), with the permission
/// bits of `source`. `afterPiece`, when given, is called after the tag and after each piece of
/// audio is written.
void writeTagAndAudio(const Id3Tag& tag, const QString& source, AudioSpan audio, const QByteArray& trailer,
                      const QString& destination, const std::function<void()>& afterPiece = {});

/// True when both files have the same `length` bytes at their offsets, and `length` is at least 1.
bool sameBytes(const QString& a, qint64 offsetA, const QString& b, qint64 offsetB, qint64 length);
/// True when both files have the same bytes from their offsets to their ends, and at least one.
bool sameBytesFrom(const QString& a, qint64 offsetA, const QString& b, qint64 offsetB);

/// True when the file begins with the 11 bits of an MPEG audio frame sync (FF, then E0 or more).
bool startsWithMpegAudio(const QString& path);

}  // namespace qlm
