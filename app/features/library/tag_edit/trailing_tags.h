#pragma once
// The tags after the audio of an MP3 file, in whatever order taggers left them: an APEv2 tag, an
// ID3v1 tag and an ID3v2 tag appended at the very end, each at most once. The tag editor changes
// the same fields in them as in the ID3v2 tag at the start, so that no reader that prefers them
// shows the old values; everything between the front tag and them is audio, copied byte for byte,
// and so is a tag among them that cannot be kept intact.
//
// An appended ID3v2 tag is found by its footer, or, without one, by a header in the last MiB of
// the file whose tag reaches exactly to the end.
//
// A plain value for the tag editor's worker thread. `read` passes file-system failures on as
// FileError.

#include <QByteArray>
#include <QList>
#include <QString>
#include <variant>

#include "core/tags/ape_tag.h"
#include "features/library/tag_edit/id3_tag.h"
#include "features/library/tag_edit/id3v1_tag.h"

namespace qlm {

struct TagWrite;

class TrailingTags {
 public:
  /// The tags at the end of the file at `path`, whose audio starts at `audioStart`.
  static TrailingTags read(const QString& path, qint64 audioStart);

  /// Where the audio ends: the first byte of these tags, or the file's length when it has none.
  qint64 audioEnd() const { return audioEnd_; }

  /// Puts the edit's title, artist, album, genre and track number into the tags there are; never
  /// the placeholder "Unknown".
  void apply(const TagWrite& order);
  /// The bytes that follow the audio in the new file: the tags in their old order.
  QByteArray encode() const;

  /// A tag found by its marks that cannot be kept intact: its bytes, as they stand.
  struct KeptBytes {
    QByteArray bytes;
  };
  using Tag = std::variant<ApeTag, Id3v1Tag, Id3Tag, KeptBytes>;

 private:
  qint64 audioEnd_ = 0;
  QList<Tag> tags_;  ///< in the file's order
};

}  // namespace qlm
