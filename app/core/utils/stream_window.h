#pragma once
// A read-only view of a byte range of another TagLib stream, as if the range were a whole file:
// what lets a format's reader read the body that follows a tag another format put in front of it.

#include <taglib/tiostream.h>

namespace qlm {

class StreamWindow : public TagLib::IOStream {
 public:
  /// The bytes of `stream` (not owned) from `start` up to `end` (not included), both within it.
  StreamWindow(TagLib::IOStream& stream, long start, long end);

  TagLib::FileName name() const override { return stream_.name(); }
  TagLib::ByteVector readBlock(unsigned long length) override;
  void writeBlock(const TagLib::ByteVector&) override {}
  void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
  void removeBlock(unsigned long, unsigned long) override {}
  bool readOnly() const override { return true; }
  bool isOpen() const override { return stream_.isOpen(); }
  void seek(long offset, Position p = Beginning) override;
  long tell() const override { return position_; }
  long length() override { return end_ - start_; }
  void truncate(long) override {}

 private:
  TagLib::IOStream& stream_;
  long start_;
  long end_;
  long position_ = 0;
};

}  // namespace qlm
