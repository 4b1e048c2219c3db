/*
 * Serves reads from the in-memory head first and then from the range of the underlying stream,
 * with one position that counts across both. Clamping the end to at least the start keeps the
 * length from going negative.
 */
#include "core/tags/stream_window.h"

#include <algorithm>

namespace qlm {

StreamWindow::StreamWindow(TagLib::IOStream& stream, long start, long end, TagLib::ByteVector head)
    : stream_(stream), start_(start), end_(std::max(start, end)), head_(std::move(head)) {}

TagLib::ByteVector StreamWindow::readBlock(unsigned long length) {
  TagLib::ByteVector bytes;
  if (position_ < headLength()) {
    bytes = head_.mid(static_cast<unsigned>(position_), static_cast<unsigned>(length));
    position_ += long(bytes.size());
    length -= bytes.size();
  }
  const long inRange = position_ - headLength();
  // Past the end this is 0 and the read gives nothing more. With a 10-byte head and start 100,
  // reading 6 at position 8 takes 2 head bytes, then 4 from offset 100.
  const long left = std::max(0L, (end_ - start_) - inRange);
  const long wanted = long(std::min<unsigned long>(length, static_cast<unsigned long>(left)));
  if (wanted == 0) return bytes;
  // The position is kept here, not in the shared stream, so each read from the range must seek
  // first.
  stream_.seek(start_ + inRange);
  const TagLib::ByteVector fromRange = stream_.readBlock(static_cast<unsigned long>(wanted));
  position_ += long(fromRange.size());
  return bytes.append(fromRange);
}

void StreamWindow::seek(long offset, Position p) {
  const long base = p == Beginning ? 0 : p == Current ? position_ : length();
  position_ = std::max(0L, base + offset);  // past the end, as a file allows; reads give nothing
}

}  // namespace qlm
