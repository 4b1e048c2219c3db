#pragma once
// An AIFF file with its own text chunks ("NAME" for the title, "AUTH" for the author, among
// others), which TagLib reads past: only the ID3v2 chunk is a tag to it.

#include <taglib/aifffile.h>

#include <QString>
#include <optional>

namespace qlm {

class AiffTextFile : public TagLib::RIFF::AIFF::File {
 public:
  using TagLib::RIFF::AIFF::File::File;

  /// The text of the first chunk named `id` (four characters), without the NUL bytes that pad
  /// it; UTF-8 where it is valid UTF-8, else ISO-8859-1. None when there is no such chunk or it
  /// holds no text.
  std::optional<QString> text(const char* id);
};

}  // namespace qlm
