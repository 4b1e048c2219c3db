#include "core/tags/mpeg_frames.h"

#include <taglib/mpegheader.h>

namespace qlm::mpeg {

std::optional<long long> countedDurationMs(TagLib::MPEG::File& file) {
  long long samples = 0;
  int rate = 0;
  long offset = file.firstFrameOffset();
  while (offset >= 0) {
    const TagLib::MPEG::Header header(&file, offset, false);
    if (!header.isValid() || header.frameLength() <= 0) {
      // TagLib's search checks the header behind a sync too, so a stray 0xFF in the damage or in
      // a tag at the end does not count as a frame.
      offset = file.nextFrameOffset(offset + 1);
      continue;
    }
    samples += header.samplesPerFrame();
    rate = header.sampleRate();
    offset += header.frameLength();
  }
  file.seek(0);
  if (rate <= 0) return std::nullopt;
  return samples * 1000 / rate;
}

}  // namespace qlm::mpeg
