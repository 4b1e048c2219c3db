#pragma once
// Not TagLib's writer, which rebuilds every frame in its own ID3v2.4 model and saves into the file
// in place, where the editor keeps the tag's version and each frame it does not set byte for byte
// and writes a new file that is checked before it replaces the old one.
//
// The ID3v2 tag at the start of an MP3 file, as the tag editor rewrites it. A tag is read only when
// every one of its frames can be kept byte for byte: ID3v2.3 or ID3v2.4 without unsynchronisation,
// extended header or experimental flag, frame ids of A-Z and 0-9, no empty frame, nothing but zeros
// in the padding. The editor then replaces a few frames (title, artist, album, genre, track number,
// front cover) and encodes a new tag with the same version and no padding or extended header (and
// no footer, but for a tag at the end that had one); every other frame goes back unchanged, flags
// included.
//
// A plain value, used on the tag editor's worker thread. `read` passes file-system failures on as
// FileError; everything else here is pure.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qlm {

/// One frame: its 4-character id, its two flag bytes (first byte high) and its body.
struct Id3Frame {
  QByteArray id;
  quint16 flags = 0;
  QByteArray data;
  bool operator==(const Id3Frame&) const = default;
};

class Id3Tag {
 public:
  /// A new, empty ID3v2.3 tag (for a file that has none).
  Id3Tag() = default;

  /// The tag at the start of the file at `path`, or none when there is no tag that can be kept
  /// intact. Throws FileError when the file cannot be opened or read.
  static std::optional<Id3Tag> read(const QString& path);
  /// The same for the first bytes of a file (at least the whole tag).
  static std::optional<Id3Tag> parse(const QByteArray& head);
  /// The whole length a tag declares in the first 10 bytes of a file (header and footer
  /// included), or none when they are not the header of a tag we could read.
  static std::optional<qint64> declaredLength(const QByteArray& header);

  int version() const { return version_; }
  const QList<Id3Frame>& frames() const { return frames_; }
  /// The bytes the tag took in its file; the audio starts here. 0 for a new tag.
  qint64 tagLength() const { return tagLength_; }

  /// The text of the first frame with `id`, cut at its first NUL; none when there is no such
  /// frame, its body is empty or its text encoding is unknown.
  std::optional<QString> text(const char* id) const;
  /// Every text of the first frame with `id` (version 4 frames may hold several); none as above.
  std::optional<QStringList> texts(const char* id) const;
  /// Puts a text frame at the place of the first frame with `id` (removing the others), or at the
  /// end. Version 4 writes UTF-8; version 3 ISO-8859-1 when it can, else UTF-16 with a BOM.
  void setText(const char* id, const QString& text);
  /// Puts "TRCK", keeping a total that the old text gives after "/" (3/12 set to 7 is 7/12).
  void setTrackNumber(qint64 number);
  /// Puts the front cover: replaces every front-cover or "other" picture, at the place of the
  /// first of them, and keeps pictures of other types.
  void setFrontCover(const QByteArray& image, const QString& mimeType);

  /// Whether the tag as read ended in a footer (version 4's "3DI"), which readers use to find a
  /// tag at the end of a file.
  bool hasFooter() const { return hasFooter_; }

  /// The bytes of the whole tag, with a footer when `withFooter` (version 4 only). Throws
  /// std::length_error when it is too large for ID3v2 (256 MB).
  QByteArray encode(bool withFooter = false) const;

 private:
  void putFrame(const char* id, QByteArray data, bool (*replaces)(const Id3Frame&, const char*));

  int version_ = 3;
  QList<Id3Frame> frames_;
  qint64 tagLength_ = 0;
  bool hasFooter_ = false;
};

}  // namespace qlm
