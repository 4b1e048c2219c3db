#pragma once
// A file known only by the APEv2 tag at its end (no audio format of ours recognises it): TagLib
// reads such a tag only through a file object, so this one offers just the tag.

#include <taglib/apetag.h>
#include <taglib/tfile.h>

#include <memory>

namespace qlm {

class ApeTagFile : public TagLib::File {
 public:
  /// Reads the tag whose footer lies at `footerOffset` in `stream` (not owned).
  ApeTagFile(TagLib::IOStream* stream, long footerOffset);
  ~ApeTagFile() override;

  /// The offset of an APEv2 footer at the end of the stream (or before an ID3v1 tag), or -1.
  static long findFooter(TagLib::IOStream& stream);

  TagLib::APE::Tag* tag() const override { return tag_.get(); }
  TagLib::AudioProperties* audioProperties() const override { return nullptr; }
  bool save() override { return false; }

 private:
  std::unique_ptr<TagLib::APE::Tag> tag_;
};

}  // namespace qlm
