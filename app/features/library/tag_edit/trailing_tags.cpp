#include "features/library/tag_edit/trailing_tags.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <type_traits>

#include "core/utils/file_error.h"
#include "core/utils/posix_io.h"
#include "features/library/tag_edit/id3_edit.h"
#include "features/library/tag_edit/id3_text.h"
#include "features/library/tag_edit/tag_write.h"

namespace qlm {

namespace {

constexpr qint64 kId3v2HeaderLength = 10;
constexpr quint8 kId3v2FooterFlag = 0x10;
/// How far from the end a header of an appended ID3v2 tag without a footer is looked for.
constexpr qint64 kAppendedId3v2Search = 1024 * 1024;

/// The `size` bytes at `offset`; fewer when the file ends first.
QByteArray readAt(PosixFd& fd, qint64 offset, qint64 size, const QString& path) {
  QByteArray bytes(size, Qt::Uninitialized);
  qint64 have = 0;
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

enum class Kind { id3v2, ape, id3v1 };

struct Found {
  Kind kind;
  qint64 length;
};

/// What one look at the bytes before `end` finds (never before `audioStart`).
struct Look {
  PosixFd& fd;
  const QString& path;
  qint64 audioStart;
  qint64 end;

  QByteArray bytesBefore(qint64 length) const { return readAt(fd, end - length, length, path); }
  bool fits(qint64 length) const { return end - length >= audioStart; }

  /// The tag of a kind not yet `found` that ends here, the strongest marks first.
  std::optional<Found> nextTag(const QList<Kind>& found) const {
    const auto unseen = [&found](Kind kind) { return !found.contains(kind); };
    if (unseen(Kind::id3v2))
      if (const std::optional<qint64> length = id3v2ByFooter()) return Found{Kind::id3v2, *length};
    if (unseen(Kind::ape))
      if (const std::optional<qint64> length = apeLength()) return Found{Kind::ape, *length};
    if (unseen(Kind::id3v1) && fits(Id3v1Tag::kLength) && bytesBefore(Id3v1Tag::kLength).startsWith("TAG"))
      return Found{Kind::id3v1, Id3v1Tag::kLength};
    if (unseen(Kind::id3v2))
      if (const std::optional<qint64> length = id3v2ByHeader()) return Found{Kind::id3v2, *length};
    return std::nullopt;
  }

  /// The length of an ID3v2 tag that ends here with a footer: the header's fields again after
  /// "3DI", and the header in front of the tag says the same.
  std::optional<qint64> id3v2ByFooter() const {
    if (!fits(kId3v2HeaderLength)) return std::nullopt;
    const QByteArray footer = bytesBefore(kId3v2HeaderLength);
    if (!footer.startsWith("3DI") || !(quint8(footer.at(5)) & kId3v2FooterFlag)) return std::nullopt;
    const QByteArray header = "ID3" + footer.mid(3);
    const std::optional<qint64> length = Id3Tag::declaredLength(header);
    if (!length || !fits(*length) || readAt(fd, end - *length, kId3v2HeaderLength, path) != header)
      return std::nullopt;
    return length;
  }

  /// The length of an ID3v2 tag without a footer whose header lies in the last MiB before here
  /// and whose declared size reaches exactly here.
  std::optional<qint64> id3v2ByHeader() const {
    const qint64 span = std::min(end - audioStart, kAppendedId3v2Search);
    if (span < kId3v2HeaderLength) return std::nullopt;
    const QByteArray tail = bytesBefore(span);
    for (qsizetype at = tail.lastIndexOf("ID3"); at >= 0; at = at > 0 ? tail.lastIndexOf("ID3", at - 1) : -1)
      if (Id3Tag::declaredLength(tail.mid(at, kId3v2HeaderLength)) == span - at) return span - at;
    return std::nullopt;
  }

  std::optional<qint64> apeLength() const {
    if (!fits(ApeTag::kFooterLength)) return std::nullopt;
    const std::optional<qint64> length = ApeTag::lengthFromFooter(bytesBefore(ApeTag::kFooterLength));
    return length && fits(*length) ? length : std::nullopt;
  }
};

// The placeholder stands for a value the file lacks: a tag keeps what it has in its place.
void putApeText(ApeTag& tag, const char* key, const QString& text) {
  if (text != kMissingTagValue) tag.setText(key, text);
}

void putId3v1Text(Id3v1Tag& tag, Id3v1Tag::Field field, const QString& text) {
  if (text != kMissingTagValue) tag.setText(field, text);
}

void applyTo(ApeTag& ape, const TagWrite& order) {
  putApeText(ape, "Title", order.title);
  putApeText(ape, "Artist", order.artist);
  putApeText(ape, "Album", order.album);
  putApeText(ape, "Genre", order.genre);
  if (order.trackNumber > 0)
    ape.setText("Track", id3::trackText(order.trackNumber, ape.text("Track").value_or(QString())));
}

void applyTo(Id3v1Tag& id3v1, const TagWrite& order) {
  putId3v1Text(id3v1, Id3v1Tag::Field::title, order.title);
  putId3v1Text(id3v1, Id3v1Tag::Field::artist, order.artist);
  putId3v1Text(id3v1, Id3v1Tag::Field::album, order.album);
  if (order.genre != kMissingTagValue) id3v1.setGenre(order.genre);
  if (order.trackNumber > 0) id3v1.setTrackNumber(order.trackNumber);
}

void applyTo(Id3Tag& id3v2, const TagWrite& order) { applyTextEdit(id3v2, order); }

/// The tag of that kind made of `bytes`, or the bytes as they stand.
TrailingTags::Tag parsed(Kind kind, const QByteArray& bytes) {
  std::optional<TrailingTags::Tag> tag;
  switch (kind) {
    case Kind::id3v2:
      if (std::optional<Id3Tag> id3v2 = Id3Tag::parse(bytes)) tag = std::move(*id3v2);
      break;
    case Kind::ape:
      if (std::optional<ApeTag> ape = ApeTag::parse(bytes)) tag = std::move(*ape);
      break;
    case Kind::id3v1:
      if (std::optional<Id3v1Tag> id3v1 = Id3v1Tag::parse(bytes)) tag = std::move(*id3v1);
      break;
  }
  return tag ? std::move(*tag) : TrailingTags::Tag(TrailingTags::KeptBytes{bytes});
}

}  // namespace

TrailingTags TrailingTags::read(const QString& path, qint64 audioStart) {
  PosixFd fd = posix::openForReading(path);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) FileError::raise(QStringLiteral("stat"), path, errno);
  TrailingTags tags;
  tags.audioEnd_ = info.st_size;
  QList<Kind> found;
  // From the end towards the audio; a tag that cannot be kept intact is kept as its bytes.
  while (const std::optional<Found> next = Look{fd, path, audioStart, tags.audioEnd_}.nextTag(found)) {
    const QByteArray bytes = readAt(fd, tags.audioEnd_ - next->length, next->length, path);
    found.append(next->kind);
    tags.audioEnd_ -= next->length;
    tags.tags_.prepend(parsed(next->kind, bytes));
  }
  return tags;
}

void TrailingTags::apply(const TagWrite& order) {
  for (Tag& tag : tags_)
    std::visit(
        [&order](auto& t) {
          if constexpr (!std::is_same_v<std::decay_t<decltype(t)>, KeptBytes>) applyTo(t, order);
        },
        tag);
}

QByteArray TrailingTags::encode() const {
  QByteArray bytes;
  for (const Tag& tag : tags_)
    std::visit(
        [&bytes](const auto& t) {
          using Type = std::decay_t<decltype(t)>;
          if constexpr (std::is_same_v<Type, ApeTag>) bytes += t.encode();
          if constexpr (std::is_same_v<Type, Id3v1Tag>) bytes += t.bytes();
          if constexpr (std::is_same_v<Type, Id3Tag>) bytes += t.encode(t.hasFooter());
          if constexpr (std::is_same_v<Type, KeptBytes>) bytes += t.bytes;
        },
        tag);
  return bytes;
}

}  // namespace qlm
