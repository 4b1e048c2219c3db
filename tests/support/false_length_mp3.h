#pragma once
// An MP3 whose header lies about its length, as files cut from a longer recording keep it: lame
// encodes a short tone, then the frame count of its Xing ("Info") header is overwritten, so that
// TagLib and libmpv take it for a file of hours while it plays for `seconds`.

#include <QString>

namespace qlm::test {

/// 1 728 000 MP3 frames of 1 152 samples at 44.1 kHz: 45 139.59 s, shown as 12:32:19.
inline constexpr quint32 kHoursOfFrames = 1'728'000;

/// Writes a `seconds` long stereo tone as a constant-bitrate MP3 at `path` whose Xing header
/// claims `claimedFrames` frames. Returns false (with a warning) when a tool fails or lame wrote
/// no header with a frame count.
bool writeMp3WithFalseLength(const QString& path, double seconds, quint32 claimedFrames = kHoursOfFrames);

}  // namespace qlm::test
