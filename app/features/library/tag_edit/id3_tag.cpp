/*
 * Parses an ID3v2 tag into a list of frames, replaces frames in that list and encodes it again.
 * Reading is all or nothing: `read` loads the header, learns the tag's length from it, loads the
 * body and hands both to `parse`, which gives no tag as soon as one byte does not fit the strict
 * layout. The setters for text, track number and cover all go through `putFrame`, which keeps the
 * order of the other frames. `encode` computes every size afresh from the frames, so nothing has
 * to be kept in step while editing.
 */
#include "features/library/tag_edit/id3_tag.h"

#include <sys/stat.h>

#include <cerrno>
#include <stdexcept>

#include "core/utils/file_error.h"
#include "core/utils/posix_io.h"
#include "features/library/tag_edit/id3_text.h"

namespace qlm {

namespace {

constexpr int kHeaderSize = 10;
constexpr int kFooterSize = 10;
constexpr quint8 kFooterFlag = 0x10;
// Unsynchronisation, extended header and the experimental indicator change how the bytes after
// the header must be read; a tag with any of them cannot be kept byte for byte.
constexpr quint8 kRefusedTagFlags = 0xE0;
// The largest number that four bytes of 7 bits hold, 268435455; the size field of a tag cannot say
// more.
constexpr qint64 kSyncsafeMax = 0x0FFFFFFF;

quint8 byteAt(const QByteArray& bytes, qsizetype i) { return static_cast<quint8>(bytes.at(i)); }

// Reads four bytes of 7 bits each, high byte first: 00 00 02 01 is 2 * 128 + 1 = 257. A set top
// bit means that this is no such number. The caller makes sure that four bytes are there.
std::optional<quint32> syncsafeAt(const QByteArray& bytes, qsizetype at) {
  quint32 value = 0;
  for (int i = 0; i < 4; ++i) {
    const quint8 b = byteAt(bytes, at + i);
    if (b & 0x80) return std::nullopt;
    value = (value << 7) | b;
  }
  return value;
}

quint32 bigEndianAt(const QByteArray& bytes, qsizetype at) {
  quint32 value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | byteAt(bytes, at + i);
  return value;
}

// The inverse of syncsafeAt and bigEndianAt: 257 becomes 00 00 02 01 when syncsafe and 00 00 01 01
// otherwise.
void appendSize(QByteArray& out, qint64 size, bool syncsafe) {
  const int shift = syncsafe ? 7 : 8;
  const quint32 mask = syncsafe ? 0x7F : 0xFF;
  for (int i = 3; i >= 0; --i) out.append(char((quint64(size) >> (shift * i)) & mask));
}

bool isFrameIdByte(quint8 b) { return (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9'); }

bool sameId(const Id3Frame& frame, const char* id) { return frame.id == id; }

/// The picture type of an APIC body: the byte after the first 0 that follows the encoding byte
/// (the end of the MIME type); none when there is no such byte.
std::optional<quint8> pictureType(const QByteArray& body) {
  // The search starts at 1 because the encoding byte may itself be 0. In 00 "image/png" 00 03 the
  // MIME type ends at index 10 and the picture type is at 11.
  const qsizetype mimeEnd = body.indexOf('\0', 1);
  if (mimeEnd < 0 || mimeEnd + 1 >= body.size()) return std::nullopt;
  return byteAt(body, mimeEnd + 1);
}

// A picture whose type cannot be read does not match, so setFrontCover leaves it in the tag.
bool isCoverOrOther(const Id3Frame& frame, const char* id) {
  if (frame.id != id) return false;
  const std::optional<quint8> type = pictureType(frame.data);
  return type && (*type == 3 || *type == 0);
}

}  // namespace

std::optional<qint64> Id3Tag::declaredLength(const QByteArray& header) {
  if (header.size() < kHeaderSize || !header.startsWith("ID3")) return std::nullopt;
  // The version is not limited to 3 and 4 here, so the length is also known for a tag that `parse`
  // refuses. A size field of 257 gives 267 bytes, or 277 with a footer.
  if (byteAt(header, 3) == 0xFF || byteAt(header, 4) == 0xFF) return std::nullopt;
  const std::optional<quint32> size = syncsafeAt(header, 6);
  if (!size) return std::nullopt;
  return qint64(*size) + kHeaderSize + ((byteAt(header, 5) & kFooterFlag) ? kFooterSize : 0);
}

std::optional<Id3Tag> Id3Tag::read(const QString& path) {
  PosixFd fd = posix::openForReading(path);
  QByteArray head(kHeaderSize, Qt::Uninitialized);
  auto fill = [&](qsizetype from) {
    qsizetype have = from;
    while (have < head.size()) {
      const qint64 n = posix::readSome(fd, head.data() + have, head.size() - have, path);
      if (n == 0) break;
      have += n;
    }
    return have;
  };
  if (fill(0) < kHeaderSize) return std::nullopt;
  const std::optional<qint64> length = declaredLength(head);
  if (!length) return std::nullopt;
  const bool footer = byteAt(head, 5) & kFooterFlag;
  const qint64 bodyEnd = *length - (footer ? kFooterSize : 0);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) FileError::raise(QStringLiteral("stat"), path, errno);
  // Checked before the buffer grows, so a damaged size field in a small file does not cause a huge
  // allocation.
  if (info.st_size < bodyEnd) return std::nullopt;  // a tag that runs past the file's end
  head.resize(bodyEnd);
  // The resize kept the ten header bytes, and reading goes on behind them. The count falls short
  // if the file has shrunk since the fstat.
  if (fill(kHeaderSize) < head.size()) return std::nullopt;
  return parse(head);
}

std::optional<Id3Tag> Id3Tag::parse(const QByteArray& head) {
  const std::optional<qint64> length = declaredLength(head);
  if (!length) return std::nullopt;
  const int version = byteAt(head, 3);
  const quint8 flags = byteAt(head, 5);
  if ((version != 3 && version != 4) || (flags & kRefusedTagFlags)) return std::nullopt;
  const qint64 bodyEnd = *length - ((flags & kFooterFlag) ? kFooterSize : 0);
  if (head.size() < bodyEnd) return std::nullopt;

  Id3Tag tag;
  tag.version_ = version;
  tag.tagLength_ = *length;
  tag.hasFooter_ = flags & kFooterFlag;
  qint64 at = kHeaderSize;
  // A frame header is 10 bytes long, like the tag's. A zero where an id should start marks the
  // beginning of the padding.
  while (bodyEnd - at >= kHeaderSize && head.at(at) != 0) {
    for (int i = 0; i < 4; ++i)
      if (!isFrameIdByte(byteAt(head, at + i))) return std::nullopt;
    qint64 size = 0;
    // Version 4 stores frame sizes syncsafe, version 3 as plain 32-bit numbers. qint64 holds
    // either, so the bounds check below cannot overflow.
    if (version == 4) {
      const std::optional<quint32> syncsafe = syncsafeAt(head, at + 4);
      if (!syncsafe) return std::nullopt;
      size = *syncsafe;
    } else {
      size = bigEndianAt(head, at + 4);
    }
    if (size < 1 || at + kHeaderSize + size > bodyEnd) return std::nullopt;
    tag.frames_.append(Id3Frame{.id = head.mid(at, 4),
                                .flags = quint16((byteAt(head, at + 8) << 8) | byteAt(head, at + 9)),
                                .data = head.mid(at + kHeaderSize, size)});
    at += kHeaderSize + size;
  }
  for (; at < bodyEnd; ++at)
    if (head.at(at) != 0) return std::nullopt;  // only zeros may pad a tag
  return tag;
}

std::optional<QString> Id3Tag::text(const char* id) const {
  for (const Id3Frame& frame : frames_)
    if (frame.id == id) return id3::decodeText(frame.data);
  return std::nullopt;
}

std::optional<QStringList> Id3Tag::texts(const char* id) const {
  for (const Id3Frame& frame : frames_)
    if (frame.id == id) return id3::decodeTexts(frame.data);
  return std::nullopt;
}

// Puts the new frame where the first match stood and removes later matches: replacing A in A B A C
// gives A B C. The flags become 0 because the old ones described the old body.
void Id3Tag::putFrame(const char* id, QByteArray data, bool (*replaces)(const Id3Frame&, const char*)) {
  Id3Frame frame{.id = QByteArray(id), .flags = 0, .data = std::move(data)};
  qsizetype first = -1;
  for (qsizetype i = 0; i < frames_.size();) {
    if (!replaces(frames_[i], id)) {
      ++i;
    } else if (first < 0) {
      first = i++;
    } else {
      // The next frame moves into place `i`, so the index stays.
      frames_.removeAt(i);
    }
  }
  if (first >= 0)
    frames_[first] = std::move(frame);
  else
    frames_.append(std::move(frame));
}

void Id3Tag::setText(const char* id, const QString& text) {
  putFrame(id, id3::encodeText(version_, text), sameId);
}

void Id3Tag::setTrackNumber(qint64 number) {
  // The old text has to be read before setText replaces the frame, as it may hold the total.
  setText("TRCK", id3::trackText(number, this->text("TRCK").value_or(QString())));
}

void Id3Tag::setFrontCover(const QByteArray& image, const QString& mimeType) {
  QByteArray body;
  body.reserve(image.size() + mimeType.size() + 4);
  // The body is encoding 0, the MIME type and its NUL, picture type 3, an empty description (just
  // its NUL) and the image; the 4 reserved above are these single bytes.
  body.append('\0').append(mimeType.toLatin1()).append('\0').append(char(3)).append('\0').append(image);
  putFrame("APIC", std::move(body), isCoverOrOther);
}

QByteArray Id3Tag::encode(bool withFooter) const {
  qint64 total = 0;
  for (const Id3Frame& frame : frames_) total += kHeaderSize + frame.data.size();
  // With the total within this limit, each frame's own size fits its syncsafe field too.
  if (total > kSyncsafeMax) throw std::length_error("the ID3 tag is larger than 256 MB");
  const bool footer = withFooter && version_ == 4;
  QByteArray out;
  out.reserve(kHeaderSize + total + (footer ? kFooterSize : 0));
  out.append("ID3").append(char(version_)).append('\0').append(char(footer ? kFooterFlag : 0));
  // The size covers the frames only, neither header nor footer, which is why declaredLength adds
  // both.
  appendSize(out, total, true);
  for (const Id3Frame& frame : frames_) {
    out.append(frame.id);
    appendSize(out, frame.data.size(), version_ == 4);
    out.append(char(frame.flags >> 8)).append(char(frame.flags & 0xFF));
    out.append(frame.data);
  }
  if (footer) out.append("3DI").append(out.mid(3, kHeaderSize - 3));  // the header's fields again
  return out;
}

}  // namespace qlm
