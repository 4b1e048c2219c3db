#pragma once
// What TagLib's MP3 reader leaves to its caller:
// - the length of an MP3 that carries no Xing, Info or VBRI header, counted over its frames:
//   without such a header TagLib takes the first frame's bitrate for the whole file, which for a
//   VBR file (lame -t, and older encoders) can be off by half or more;
// - an MP3 behind bytes that are no tag (the rest of a container, a download resumed at the wrong
//   place), which TagLib's own test does not find as it looks only just behind a leading tag.

// Included whole: TagLib's frame header names the generic TagLib::File as "File" inside its MPEG
// namespace, which a forward declaration of MPEG::File ahead of it would take over.
#include <taglib/mpegfile.h>

#include <optional>

namespace qlm::mpeg {

/// The file's length in milliseconds over every frame from its first one; a stretch that is no
/// frame (damage in the middle) is skipped to the next frame behind it. None when it has no frame.
std::optional<long long> countedDurationMs(TagLib::MPEG::File& file);

/// True when frames follow one another from a place within the first `reach` bytes of `stream`,
/// several of them, so that a sync pattern by chance in other data does not count.
bool hasFramesWithin(TagLib::IOStream& stream, long reach);

}  // namespace qlm::mpeg
