/*
 * Maps offsets within the window onto the underlying stream: a seek only moves position_, and each
 * read that wants bytes repositions that stream first.
 */
#include "core/utils/stream_window.h"

#include <algorithm>

namespace qlm {

StreamWindow::StreamWindow(TagLib::IOStream& stream, long start, long end)
    : stream_(stream), start_(start), end_(std::max(start, end)) {}

TagLib::ByteVector StreamWindow::readBlock(unsigned long length) {
  // In a window from 100 to 150 with position_ at 40, a request for 64 bytes is cut to 10.
  const long left = std::max(0L, (end_ - start_) - position_);
  const long wanted = long(std::min<unsigned long>(length, static_cast<unsigned long>(left)));
  if (wanted == 0) return {};
  stream_.seek(start_ + position_);
  TagLib::ByteVector bytes = stream_.readBlock(static_cast<unsigned long>(wanted));
  position_ += long(bytes.size());
  return bytes;
}

void StreamWindow::seek(long offset, Position p) {
  const long base = p == Beginning ? 0 : p == Current ? position_ : (end_ - start_);
  position_ = std::max(0L, base + offset);  // past the end, as a file allows; reads give nothing
}

}  // namespace qlm
