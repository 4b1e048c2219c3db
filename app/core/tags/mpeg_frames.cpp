#include "core/tags/mpeg_frames.h"

#include <taglib/mpegheader.h>

#include <taglib/id3v2framefactory.h>

#include <algorithm>

#include "core/tags/stream_window.h"

namespace qlm::mpeg {

namespace {

/// The frames in a row that make a stretch of bytes audio, and the room they take at most (the
/// longest MPEG audio frame has 2 881 bytes).
constexpr int kChainedFrames = 4;
constexpr long kChainRoom = kChainedFrames * 2881;

bool framesChainFrom(TagLib::MPEG::File& file, long offset) {
  for (int i = 0; i < kChainedFrames; ++i) {
    const TagLib::MPEG::Header header(&file, offset, false);
    if (!header.isValid() || header.frameLength() <= 0) return false;
    offset += header.frameLength();
  }
  return true;
}

}  // namespace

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

bool hasFramesWithin(TagLib::IOStream& stream, long reach) {
  // TagLib's search for the next frame runs to the end of what it is given: a large file of other
  // data is searched only as far as the reach.
  StreamWindow head(stream, 0, std::min(stream.length(), reach + kChainRoom));
  TagLib::MPEG::File file(&head, TagLib::ID3v2::FrameFactory::instance(), false);
  bool found = false;
  for (long offset = file.nextFrameOffset(0); !found && offset >= 0 && offset < reach;
       offset = file.nextFrameOffset(offset + 1))
    found = framesChainFrom(file, offset);
  stream.seek(0);
  return found;
}

}  // namespace qlm::mpeg
