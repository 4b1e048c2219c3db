#pragma once
// Texts of the lyrics screens that are made from values. UI thread (they are translated).

#include <QString>

namespace qlm {

struct LrclibConfig;

/// "On time", or the offset in seconds with one decimal: "Lyrics 0.5 s earlier" for a positive
/// offset (the lines come earlier), "Lyrics 0.5 s later" for a negative one.
QString formatLyricsOffset(qint64 offsetMs);

/// The footnote under online searches: which service learns the track's title and artist.
QString lyricsDisclosure(const LrclibConfig& config);

}  // namespace qlm
