/*
 * Finds the offset of an APEv2 footer, which a caller passes to the constructor so that TagLib's
 * parser reads the tag through this file object.
 */
#include "core/tags/ape_tag_file.h"

#include <taglib/apefooter.h>

namespace qlm {

ApeTagFile::ApeTagFile(TagLib::IOStream* stream, long footerOffset) : TagLib::File(stream) {
  tag_ = std::make_unique<TagLib::APE::Tag>(this, footerOffset);
}

ApeTagFile::~ApeTagFile() = default;

long ApeTagFile::findFooter(TagLib::IOStream& stream) {
  const long size = stream.length();
  const long footerSize = static_cast<long>(TagLib::APE::Footer::size());
  // In a 1000-byte stream the footer is looked for at 968, then at 840.
  for (const long fromEnd : {footerSize, footerSize + 128}) {  // 128: an ID3v1 tag after it
    if (size < fromEnd) continue;
    stream.seek(size - fromEnd);
    if (stream.readBlock(8) == TagLib::APE::Tag::fileIdentifier()) {
      stream.seek(0);
      return size - fromEnd;
    }
  }
  stream.seek(0);
  return -1;
}

}  // namespace qlm
