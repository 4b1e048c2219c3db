#pragma once
// The length of an MP3 that carries no Xing, Info or VBRI header, counted over its frames. Without
// such a header TagLib takes the first frame's bitrate for the whole file, which for a VBR file
// (lame -t, and older encoders) can be off by half or more.

// Included whole: TagLib's frame header names the generic TagLib::File as "File" inside its MPEG
// namespace, which a forward declaration of MPEG::File ahead of it would take over.
#include <taglib/mpegfile.h>

#include <optional>

namespace qlm::mpeg {

/// The file's length in milliseconds over every frame from its first one; a stretch that is no
/// frame (damage in the middle) is skipped to the next frame behind it. None when it has no frame.
std::optional<long long> countedDurationMs(TagLib::MPEG::File& file);

}  // namespace qlm::mpeg
