/*
 * Lower-cases ASCII directly in the caller's string, keeping what it already held.
 */
#include "core/utils/lower_case.h"

namespace qlm {

void appendLowerCased(QString& out, QStringView text) {
  const qsizetype start = out.size();
  out.resize(start + text.size());
  QChar* dst = out.data() + start;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c >= 0x80) {
      // Drops the part written so far and converts the whole text again, because toLower can
      // change its length.
      out.resize(start);
      out.append(text.toString().toLower());
      return;
    }
    dst[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
  }
}

QString lowerCased(QStringView text) {
  QString out;
  out.reserve(text.size());
  appendLowerCased(out, text);
  return out;
}

}  // namespace qlm
