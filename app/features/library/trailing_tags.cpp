/*
 * Finds the tags by walking back from the end of the file, edits them in memory and gives back
 * their bytes. read starts with audioEnd_ at the file's length and moves it down past each tag it
 * accepts. The ID3v1 tag comes first because its length is fixed and the APE footer is looked for
 * directly before it. apply touches only the tags that read kept, and encode puts them back in
 * file order.
 */
#include "features/library/trailing_tags.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/utils/file_error.h"
#include "core/utils/posix_io.h"
#include "features/library/id3_text.h"
#include "features/library/tag_write.h"

namespace qlm {

namespace {

/// The `size` bytes at `offset`; fewer when the file ends first.
QByteArray readAt(PosixFd& fd, qint64 offset, qint64 size, const QString& path) {
  QByteArray bytes(size, Qt::Uninitialized);
  qint64 have = 0;
  // pread may return fewer bytes than asked for or be interrupted by a signal, so it is repeated
  // until the range is full or the file ends. The final resize drops the part of the buffer that
  // was never filled.
  while (have < size) {
    const ssize_t n = ::pread(fd.get(), bytes.data() + have, size_t(size - have), offset + have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) FileError::raise(QStringLiteral("read"), path, errno);
    if (n == 0) break;
    have += n;
  }
  bytes.resize(have);
  return bytes;
}

// True when the placeholder would fill a field that is absent or empty; such a field is left as it
// is, while a real old value is overwritten.
bool placeholderOnly(const QString& text, const std::optional<QString>& old) {
  return text == kMissingTagValue && old.value_or(QString()).isEmpty();
}

void putApeText(ApeTag& tag, const char* key, const QString& text) {
  if (!placeholderOnly(text, tag.text(key))) tag.setText(key, text);
}

void putId3v1Text(Id3v1Tag& tag, Id3v1Tag::Field field, const QString& text) {
  if (!placeholderOnly(text, tag.text(field))) tag.setText(field, text);
}

}  // namespace

TrailingTags TrailingTags::read(const QString& path, qint64 audioStart) {
  PosixFd fd = posix::openForReading(path);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) FileError::raise(QStringLiteral("stat"), path, errno);
  TrailingTags tags;
  tags.audioEnd_ = info.st_size;
  // A tag may not reach into the bytes before the audio. With ID3v1's 128 bytes, a 1000-byte file
  // whose audio starts at 900 is not searched, as 872 lies before 900.
  if (tags.audioEnd_ - Id3v1Tag::kLength >= audioStart) {
    tags.id3v1_ = Id3v1Tag::parse(readAt(fd, tags.audioEnd_ - Id3v1Tag::kLength, Id3v1Tag::kLength, path));
    if (tags.id3v1_) tags.audioEnd_ -= Id3v1Tag::kLength;
  }
  if (tags.audioEnd_ - ApeTag::kFooterLength < audioStart) return tags;
  const std::optional<qint64> apeLength = ApeTag::lengthFromFooter(
      readAt(fd, tags.audioEnd_ - ApeTag::kFooterLength, ApeTag::kFooterLength, path));
  // The length comes from the file itself, so it is checked against the audio's start before that
  // many bytes are read.
  if (!apeLength || tags.audioEnd_ - *apeLength < audioStart) return tags;
  tags.ape_ = ApeTag::parse(readAt(fd, tags.audioEnd_ - *apeLength, *apeLength, path));
  // A tag that cannot be kept intact stays where it is, among the bytes copied unchanged.
  if (tags.ape_) tags.audioEnd_ -= *apeLength;
  return tags;
}

void TrailingTags::apply(const TagWrite& order) {
  if (ape_) {
    putApeText(*ape_, "Title", order.title);
    putApeText(*ape_, "Artist", order.artist);
    putApeText(*ape_, "Album", order.album);
    putApeText(*ape_, "Genre", order.genre);
    // Zero or less leaves the tag's own track number unchanged.
    if (order.trackNumber > 0)
      ape_->setText("Track", id3::trackText(order.trackNumber, ape_->text("Track").value_or(QString())));
  }
  if (id3v1_) {
    putId3v1Text(*id3v1_, Id3v1Tag::Field::title, order.title);
    putId3v1Text(*id3v1_, Id3v1Tag::Field::artist, order.artist);
    putId3v1Text(*id3v1_, Id3v1Tag::Field::album, order.album);
    // Unlike the text fields, the genre is never set to the placeholder here, even over an old
    // value.
    if (order.genre != kMissingTagValue) id3v1_->setGenre(order.genre);
    if (order.trackNumber > 0) id3v1_->setTrackNumber(order.trackNumber);
  }
}

QByteArray TrailingTags::encode() const {
  QByteArray bytes;
  if (ape_) bytes += ape_->encode();
  if (id3v1_) bytes += id3v1_->bytes();
  return bytes;
}

}  // namespace qlm
