#include "core/lyrics/lyrics_text.h"

namespace qlm::lyrics_text {

QStringView trimmedStart(QStringView text) {
  qsizetype begin = 0;
  while (begin < text.size() && isSpace(text[begin].unicode())) ++begin;
  return text.mid(begin);
}

QStringView trimmed(QStringView text) {
  text = trimmedStart(text);
  qsizetype end = text.size();
  while (end > 0 && isSpace(text[end - 1].unicode())) --end;
  return text.first(end);
}

QStringView cappedAt(QStringView text, qsizetype maxUnits) {
  if (text.size() <= maxUnits) return text;
  qsizetype end = maxUnits;
  if (end > 0 && text[end - 1].isHighSurrogate()) --end;
  return text.first(end);
}

}  // namespace qlm::lyrics_text
