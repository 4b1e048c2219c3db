/*
 * Walks length-prefixed pieces at the start of a stream, copies the ones to keep and reports how
 * many original bytes the copy replaces. For ID3v2, readableTag checks the header, emptyFrames
 * lists the ranges to cut, and the remainder goes behind a new header; for FLAC,
 * withoutEmptyBlocks copies block by block. A result comes back only when something was left out.
 * The two public functions wrap these helpers to return the stream to its start.
 */
#include "core/tags/metadata_repair.h"

#include <QList>
#include <QPair>

namespace qlm {

namespace {

constexpr unsigned kId3HeaderLength = 10;
constexpr char kUnsynchronised = char(0x80);
constexpr char kExtendedHeader = 0x40;
constexpr char kHasFooter = 0x10;
constexpr unsigned short kDataLengthIndicator = 0x0001;  // version 4's frame flag

constexpr unsigned kFlacBlockHeaderLength = 4;
constexpr char kLastBlock = char(0x80);
constexpr char kPadding = 1;
constexpr char kSeekTable = 3;

/// The syncsafe number (four 7-bit bytes, most significant first) at `at`, or none.
std::optional<unsigned> syncsafeAt(const TagLib::ByteVector& bytes, unsigned at) {
  // Needs four bytes from `at` on; 00 00 02 01 gives 2 * 128 + 1 = 257.
  unsigned value = 0;
  for (unsigned i = at; i < at + 4; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= 0x80) return std::nullopt;
    value = value << 7 | byte;
  }
  return value;
}

// Keeps the low 28 bits, which is enough here: the rebuilt body is never longer than the one whose
// size was read as syncsafe.
TagLib::ByteVector syncsafeBytes(unsigned value) {
  TagLib::ByteVector bytes(4, '\0');
  for (int i = 3; i >= 0; --i, value >>= 7) bytes[i] = char(value & 0x7F);
  return bytes;
}

bool isFrameId(const TagLib::ByteVector& header) {
  for (unsigned i = 0; i < 4; ++i)
    if (!((header[i] >= 'A' && header[i] <= 'Z') || (header[i] >= '0' && header[i] <= '9'))) return false;
  return true;
}

/// Where the empty frames of the tag's body lie (offset and whole length of each), up to the
/// padding or to the first frame that cannot be walked past.
QList<QPair<long, long>> emptyFrames(TagLib::IOStream& stream, int version, long bodyEnd) {
  QList<QPair<long, long>> empty;
  for (long at = kId3HeaderLength; bodyEnd - at >= long(kId3HeaderLength);) {
    stream.seek(at);
    const TagLib::ByteVector header = stream.readBlock(kId3HeaderLength);
    if (header.size() < kId3HeaderLength || header[0] == 0 || !isFrameId(header)) break;
    // Version 3 stores a plain big-endian size: 00 00 01 00 is 256 there but 128 in version 4.
    const std::optional<unsigned> size = version == 4 ? syncsafeAt(header, 4) : header.toUInt(4, 4, true);
    if (!size || at + long(kId3HeaderLength) + long(*size) > bodyEnd) break;
    // With this flag a four-byte length comes before the data, so a frame of 4 bytes or fewer has
    // no content.
    const bool lengthOnly = version == 4 && (header.toUShort(8, true) & kDataLengthIndicator) && *size <= 4;
    if (*size == 0 || lengthOnly) empty.append({at, long(kId3HeaderLength + *size)});
    at += long(kId3HeaderLength + *size);
  }
  return empty;
}

std::optional<RebuiltHead> readableTag(TagLib::IOStream& stream) {
  stream.seek(0);
  const TagLib::ByteVector header = stream.readBlock(kId3HeaderLength);
  if (header.size() < kId3HeaderLength || !header.startsWith("ID3")) return std::nullopt;
  const int version = header[3];
  const char flags = header[5];
  if ((version != 3 && version != 4) || (flags & kExtendedHeader) ||
      (version == 3 && (flags & kUnsynchronised)))
    return std::nullopt;
  const std::optional<unsigned> size = syncsafeAt(header, 6);
  if (!size) return std::nullopt;
  const long bodyEnd = long(kId3HeaderLength + *size);
  // The size field counts neither header nor footer: for 100 with a footer, the body ends at 110
  // and the tag at 120.
  const long tagLength = bodyEnd + ((flags & kHasFooter) ? long(kId3HeaderLength) : 0);
  if (tagLength > stream.length()) return std::nullopt;
  const QList<QPair<long, long>> empty = emptyFrames(stream, version, bodyEnd);
  if (empty.isEmpty() && !(flags & kHasFooter)) return std::nullopt;

  stream.seek(0);
  const TagLib::ByteVector tag = stream.readBlock(static_cast<unsigned long>(bodyEnd));
  TagLib::ByteVector body;
  long from = kId3HeaderLength;
  // Copies the gap before each cut: with an empty frame of 10 bytes at 40, bytes 10 to 39 go in
  // and copying resumes at 50.
  for (const auto& [offset, length] : empty) {
    body.append(tag.mid(unsigned(from), unsigned(offset - from)));
    from = offset + length;
  }
  body.append(tag.mid(unsigned(from)));
  TagLib::ByteVector rebuilt = header.mid(0, 5);
  // The footer flag must go with the footer, and the size must match the shortened body.
  rebuilt.append(char(flags & ~kHasFooter)).append(syncsafeBytes(body.size())).append(body);
  return RebuiltHead{rebuilt, tagLength};
}

std::optional<RebuiltHead> withoutEmptyBlocks(TagLib::IOStream& stream, long flacStart) {
  stream.seek(flacStart);
  if (stream.readBlock(4) != "fLaC") return std::nullopt;
  stream.seek(0);
  // Keeps whatever precedes the marker, such as an ID3v2 tag, as part of the rebuilt bytes.
  TagLib::ByteVector rebuilt = stream.readBlock(static_cast<unsigned long>(flacStart + 4));
  const long length = stream.length();
  bool dropped = false;
  long lastKept = -1;  // where the header of the last block kept starts in `rebuilt`
  long at = flacStart + 4;
  for (bool last = false; !last;) {
    stream.seek(at);
    const TagLib::ByteVector header = stream.readBlock(kFlacBlockHeaderLength);
    if (header.size() < kFlacBlockHeaderLength) return std::nullopt;
    const char type = char(header[0] & ~kLastBlock);
    const unsigned size = header.toUInt(1, 3, true);
    last = header[0] & kLastBlock;
    if (at + long(kFlacBlockHeaderLength + size) > length) return std::nullopt;
    if (size == 0 && type != kPadding && type != kSeekTable) {
      dropped = true;
    } else {
      lastKept = long(rebuilt.size());
      rebuilt.append(header).append(stream.readBlock(size));
    }
    at += long(kFlacBlockHeaderLength + size);
  }
  if (!dropped || lastKept < 0) return std::nullopt;
  // The dropped block may have been the one marked last; without the mark here a reader would take
  // audio for another block header.
  rebuilt[unsigned(lastKept)] = char(rebuilt[unsigned(lastKept)] | kLastBlock);
  return RebuiltHead{rebuilt, at};
}

}  // namespace

std::optional<RebuiltHead> readableId3v2(TagLib::IOStream& stream) {
  std::optional<RebuiltHead> rebuilt = readableTag(stream);
  stream.seek(0);
  return rebuilt;
}

std::optional<RebuiltHead> flacWithoutEmptyBlocks(TagLib::IOStream& stream, long flacStart) {
  std::optional<RebuiltHead> rebuilt = withoutEmptyBlocks(stream, flacStart);
  stream.seek(0);
  return rebuilt;
}

}  // namespace qlm
