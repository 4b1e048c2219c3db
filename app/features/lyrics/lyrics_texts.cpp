/*
 * Turns an offset and a server address into translated sentences for the lyrics screens.
 */
#include "features/lyrics/lyrics_texts.h"

#include <cstdlib>

#include "core/l10n/tr.h"
#include "core/lyrics/lrclib_config.h"

namespace qlm {

QString formatLyricsOffset(qint64 offsetMs) {
  if (offsetMs == 0) return qlm::tr("On time");
  // The sign goes into the wording, not the number: -1500 becomes "1.5 s" and then "Lyrics 1.5 s
  // later".
  const QString seconds =
      QString::number(double(std::llabs(offsetMs)) / 1000.0, 'f', 1) + QStringLiteral(" s");
  return offsetMs < 0 ? qlm::tr("Lyrics %@ later", {seconds}) : qlm::tr("Lyrics %@ earlier", {seconds});
}

QString lyricsDisclosure(const LrclibConfig& config) {
  return qlm::tr("Online search sends the track title and artist to %@.", {config.baseUrl.host()});
}

}  // namespace qlm
