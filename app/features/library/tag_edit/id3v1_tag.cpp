/*
 * Edits a 128-byte ID3v1 tag in place, at fixed offsets. The Field values are the offsets of the
 * text fields, and each setter writes exactly the bytes of its field, so the length never changes.
 */
#include "features/library/tag_edit/id3v1_tag.h"

#include <taglib/id3v1genres.h>
#include <taglib/tstringlist.h>

namespace qlm {

namespace {

constexpr int kTextLength = 30;
constexpr int kTrackZero = 125;  // ID3v1.1: a zero in the comment's 29th byte makes the 30th the track
constexpr int kTrack = 126;
constexpr int kGenre = 127;
constexpr unsigned char kNoGenre = 255;

}  // namespace

std::optional<Id3v1Tag> Id3v1Tag::parse(const QByteArray& last128) {
  if (last128.size() != kLength || !last128.startsWith("TAG")) return std::nullopt;
  return Id3v1Tag(last128);
}

QString Id3v1Tag::text(Field field) const {
  const QByteArray raw = bytes_.mid(int(field), kTextLength);
  const qsizetype end = raw.indexOf('\0');
  return QString::fromLatin1(end >= 0 ? raw.left(end) : raw).trimmed();
}

void Id3v1Tag::setText(Field field, const QString& text) {
  QByteArray latin1 = text.toLatin1().left(kTextLength);
  // Zeros fill the field, so nothing of a longer old text remains.
  latin1.append(QByteArray(kTextLength - latin1.size(), '\0'));
  bytes_.replace(int(field), kTextLength, latin1);
}

void Id3v1Tag::setGenre(const QString& genre) {
  const TagLib::StringList names = TagLib::ID3v1::genreList();
  unsigned char index = kNoGenre;
  // The bound keeps a found index from being 255, which means no genre. An unknown genre
  // overwrites the old number as well.
  for (unsigned i = 0; i < names.size() && i < kNoGenre; ++i)
    if (QString::fromUtf8(names[i].toCString(true)).compare(genre, Qt::CaseInsensitive) == 0) {
      index = static_cast<unsigned char>(i);
      break;
    }
  bytes_[kGenre] = char(index);
}

void Id3v1Tag::setTrackNumber(qint64 number) {
  bytes_[kTrackZero] = '\0';
  // 0 stands for no track number, so 300 is stored as 0.
  bytes_[kTrack] = number >= 1 && number <= 255 ? char(number) : '\0';
}

}  // namespace qlm
