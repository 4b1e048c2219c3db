#pragma once
// The tag editor's file work for one save, run on its worker thread: the new title, artist, album,
// genre, track number and cover go into the MP3 file's ID3 tag without ever rewriting the file in
// place. A complete new file is written beside it under ".<name>.qlm-edit.tmp", checked (our own
// reader and the general tag reader find the new texts, the audio bytes are identical) and only
// then renamed over the old file, so a crash at any moment leaves either the old file or the new
// one, and at worst a temporary file that the song storage removes at the next start.
//
// What is written:
// - "TIT2", "TPE1", "TALB" and "TCON" get the texts, but for a frame that shows its text already
//   (several artists in one frame, which the library joins by ", ", stay as they are). The
//   placeholder "Unknown" only stands for a missing value: it is never written into any tag.
// - When the file has a band frame ("TPE2") that is not blank, which readers show as the artist,
//   a changed artist goes into it as well as into "TPE1"; an artist that it already shows leaves
//   both untouched.
// - "TRCK" when the number is above 0, keeping a total after "/"; the front cover when given.
// - An APEv2 tag or an ID3v1 tag after the audio gets the same title, artist, album, genre and
//   track number (trailing_tags.h), so that readers preferring them show the edit too.

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace qlm {

/// The library's stand-in for a value the file did not give: never written into a tag.
inline const QString kMissingTagValue = QStringLiteral("Unknown");

/// What one save asks the worker to write. Texts are trimmed and never empty.
struct TagWrite {
  QString path;  ///< the file on disk
  QString title;
  QString artist;
  QString album;
  QString genre;
  qint64 trackNumber = 0;  ///< 0: leave the file's number
  std::optional<QByteArray> cover = std::nullopt;
  std::optional<QString> coverMimeType = std::nullopt;  ///< none: "image/png"
};

/// The points of a save that an observer can watch (the crash tests stop the process there).
enum class TagWriteStep {
  pieceWritten,  ///< the new tag, or one more piece of audio, is in the temporary file
  written,       ///< the temporary file is complete and closed
  verified,      ///< the temporary file passed every check; an observer that throws here keeps the old file
  replaced,      ///< the temporary file has taken the old file's name
};
using TagWriteObserver = std::function<void(TagWriteStep)>;

/// The temporary file of an edit of `path`: ".<name>.qlm-edit.tmp" beside it (shortened to the
/// file-name limits for very long names).
QString editTempPathFor(const QString& path);
inline constexpr char kEditTempSuffix[] = ".qlm-edit.tmp";

/// Writes the tags when the file can be rewritten safely; true only when the file was replaced.
/// Every failure (not an MP3, no such file, a tag that cannot be kept intact, a failed write or
/// check, a refused rename) gives false with the old file untouched and no temporary file left.
bool writeTags(const TagWrite& order, const TagWriteObserver& observe = {});

}  // namespace qlm
