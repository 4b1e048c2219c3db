#pragma once
// The tags after the audio of an MP3 file: an APEv2 tag and an ID3v1 tag after it, each where the
// file has one that can be kept intact. The tag editor changes the same fields in them as in the
// ID3v2 tag, so that no reader that prefers them shows the old values; everything between the
// ID3v2 tag and them is audio, copied byte for byte.
//
// A plain value for the tag editor's worker thread. `read` passes file-system failures on as
// FileError.

#include <QByteArray>
#include <QString>
#include <optional>

#include "features/library/ape_tag.h"
#include "features/library/id3v1_tag.h"

namespace qlm {

struct TagWrite;

class TrailingTags {
 public:
  /// The tags at the end of the file at `path`, whose audio starts at `audioStart`.
  static TrailingTags read(const QString& path, qint64 audioStart);

  /// Where the audio ends: the first byte of these tags, or the file's length when it has none.
  qint64 audioEnd() const { return audioEnd_; }

  /// Puts the edit's title, artist, album, genre and track number into the tags there are; the
  /// placeholder "Unknown" only where a tag has a value of its own.
  void apply(const TagWrite& order);
  /// The bytes that follow the audio in the new file: the APEv2 tag, then the ID3v1 tag.
  QByteArray encode() const;

 private:
  qint64 audioEnd_ = 0;
  std::optional<ApeTag> ape_;
  std::optional<Id3v1Tag> id3v1_;
};

}  // namespace qlm
