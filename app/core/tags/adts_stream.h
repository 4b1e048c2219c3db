#pragma once
// Raw AAC in ADTS framing (".aac" files), which TagLib does not parse: recognising such a stream
// and measuring its length by walking its frame headers.

#include <optional>

namespace TagLib {
class IOStream;
}

namespace qlm::adts {

/// True when the stream starts (after an optional ID3v2 tag) with an ADTS frame header.
bool isAdts(TagLib::IOStream& stream);
/// The stream's length in milliseconds, counted over its frames; none when it has no frames.
std::optional<long long> durationMs(TagLib::IOStream& stream);

}  // namespace qlm::adts
