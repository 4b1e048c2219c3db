/*
 * Formats a fraction as a percentage with an ICU format cached by locale name, or as a plain
 * number and "%" when ICU cannot make one.
 */
#include "core/l10n/percent_text.h"

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>
#include <QHash>
#include <algorithm>
#include <memory>

namespace qlm {

QString percentText(double fraction, const QString& localeName) {
  // Making a format reads the locale's data: keep one per locale.
  static QHash<QString, std::shared_ptr<icu::NumberFormat>> formats;
  // A reference into the hash, so the reset below fills the cache itself. A failed creation leaves
  // the entry null and the next call tries again.
  std::shared_ptr<icu::NumberFormat>& format = formats[localeName];
  if (!format) {
    UErrorCode status = U_ZERO_ERROR;
    format.reset(
        icu::NumberFormat::createPercentInstance(icu::Locale(localeName.toUtf8().constData()), status));
    if (U_FAILURE(status)) format.reset();
  }
  const double shown = std::clamp(fraction, 0.0, 1.0);
  if (!format) return QString::number(qRound(shown * 100)) + QLatin1Char('%');
  icu::UnicodeString text;
  format->format(shown, text);
  // Both string types hold UTF-16, so the units are copied directly; the length is passed because
  // the buffer need not be null-terminated.
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

}  // namespace qlm
