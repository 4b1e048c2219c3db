#pragma once
// The 128-byte ID3v1 tag at the very end of an MP3 file: "TAG", then title, artist and album in 30
// bytes of ISO-8859-1 each, the year, a comment whose last byte holds the track number (ID3v1.1),
// and a genre number. Some players prefer it to the ID3v2 tag, so the tag editor changes its
// fields too; the year and the comment stay.
//
// A plain value for the tag editor's worker thread; pure.

#include <QByteArray>
#include <QString>
#include <optional>

namespace qlm {

class Id3v1Tag {
 public:
  static constexpr qint64 kLength = 128;
  enum class Field { title = 3, artist = 33, album = 63 };

  /// The tag in the last 128 bytes of a file, or none when they do not start with "TAG".
  static std::optional<Id3v1Tag> parse(const QByteArray& last128);

  /// The field's text, up to its first NUL and without the spaces some writers pad with.
  QString text(Field field) const;
  /// Writes the text in ISO-8859-1 (characters outside it become "?"), cut to 30 bytes.
  void setText(Field field, const QString& text);
  /// The genre's number in the list of ID3v1 genres (any case), or 255 (none) for another genre.
  void setGenre(const QString& genre);
  /// The ID3v1.1 track number: 1 to 255; a larger number is stored as none.
  void setTrackNumber(qint64 number);

  const QByteArray& bytes() const { return bytes_; }

 private:
  explicit Id3v1Tag(QByteArray bytes) : bytes_(std::move(bytes)) {}
  QByteArray bytes_;
};

}  // namespace qlm
