#pragma once
// Leading metadata that TagLib gives up on although the rest of it is sound, rebuilt in memory
// without the pieces that stop it, so that the tags behind them are read (the file is never
// changed; a StreamWindow shows the rebuilt bytes in front of the rest of the file):
// - an ID3v2 frame with no body (a rating frame cut to nothing, for one) ends TagLib's walk over
//   the frames, and every frame behind it is lost; and TagLib takes the 10 bytes of a version 4
//   footer from the frames too, so that the last frame of such a tag is lost;
// - a FLAC metadata block of length 0 of a type other than padding or seek table (the reserved
//   types among them, which the format allows) makes TagLib refuse the whole file.
// Pure reads of the stream; meant for the tag reader's worker threads.

#include <taglib/tbytevector.h>
#include <taglib/tiostream.h>

#include <optional>

namespace qlm {

/// The bytes that take the place of the first `replacedLength` bytes of the stream.
struct RebuiltHead {
  TagLib::ByteVector bytes;
  long replacedLength = 0;
};

/// The ID3v2 tag at the start of `stream` (version 3 or 4) without its empty frames and without a
/// footer, or none when it has neither, or its frames cannot be walked (an extended header, version
/// 3's unsynchronisation). Frames behind one whose size runs past the tag are kept as they stand.
std::optional<RebuiltHead> readableId3v2(TagLib::IOStream& stream);

/// The start of `stream` up to the end of the FLAC metadata blocks behind the "fLaC" at
/// `flacStart`, without the empty blocks that TagLib refuses, or none when there are none or the
/// blocks run past the end of the stream.
std::optional<RebuiltHead> flacWithoutEmptyBlocks(TagLib::IOStream& stream, long flacStart);

}  // namespace qlm
