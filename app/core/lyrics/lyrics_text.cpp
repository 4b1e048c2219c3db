/*
 * Cuts text by UTF-16 units, giving up one unit rather than half a pair.
 */
#include "core/lyrics/lyrics_text.h"

namespace qlm::lyrics_text {

QStringView cappedAt(QStringView text, qsizetype maxUnits) {
  if (text.size() <= maxUnits) return text;
  qsizetype end = maxUnits;
  if (end > 0 && text[end - 1].isHighSurrogate()) --end;
  return text.first(end);
}

}  // namespace qlm::lyrics_text
