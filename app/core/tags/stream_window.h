#pragma once
// A read-only view of a byte range of another TagLib stream, as if the range were a whole file:
// what lets a format's reader read the body that follows a tag another format put in front of it.
// Bytes held in memory may stand in front of the range, so that a reader sees a file whose
// leading metadata was rebuilt (metadata_repair.h) without the file being touched.

#include <taglib/tbytevector.h>
#include <taglib/tiostream.h>

namespace qlm {

class StreamWindow : public TagLib::IOStream {
 public:
  /// The bytes of `stream` (not owned) from `start` up to `end` (not included), both within it,
  /// behind the bytes of `head`.
  StreamWindow(TagLib::IOStream& stream, long start, long end, TagLib::ByteVector head = {});

  TagLib::FileName name() const override { return stream_.name(); }
  TagLib::ByteVector readBlock(unsigned long length) override;
  void writeBlock(const TagLib::ByteVector&) override {}
  void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
  void removeBlock(unsigned long, unsigned long) override {}
  bool readOnly() const override { return true; }
  bool isOpen() const override { return stream_.isOpen(); }
  void seek(long offset, Position p = Beginning) override;
  long tell() const override { return position_; }
  long length() override { return headLength() + end_ - start_; }
  void truncate(long) override {}

 private:
  long headLength() const { return long(head_.size()); }

  TagLib::IOStream& stream_;
  long start_;
  long end_;
  TagLib::ByteVector head_;
  long position_ = 0;
};

}  // namespace qlm
