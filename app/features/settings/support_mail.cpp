/*
 * Turns the gathered facts into mail text and then into a mailto address. supportMailUri calls
 * supportMailBody itself, so callers pass the facts, not a finished body.
 */
#include "features/settings/support_mail.h"

#include <QRegularExpression>
#include <QStringList>

#include "core/net/form_decoding.h"

namespace qlm {

QString supportMailBody(const SupportMailFacts& facts) {
  // Converted to UTC so that the time reads the same whatever zone the caller's value is in.
  const QString time = facts.time.toUTC().toString(Qt::ISODateWithMs);
  const QStringList lines{
      QStringLiteral("Hi,"),
      QString(),
      QString(),
      QString(),
      QStringLiteral("--- App & Computer ---"),
      QStringLiteral("Generated: ") + time,
      QStringLiteral("App: Quilmera (desktop) ") + facts.version,
      QStringLiteral("System: ") + facts.system,
      QStringLiteral("Language: ") + facts.language,
      QStringLiteral("Country: ") + facts.country,
      QStringLiteral("--- Library ---"),
      QStringLiteral("Tracks: ") + QString::number(facts.tracks),
      QStringLiteral("Playlists: ") + QString::number(facts.playlists),
  };
  return lines.join(QStringLiteral("\r\n"));
}

QString supportMailUri(const QString& address, const SupportMailFacts& facts) {
  // Encoding keeps an "&" or a line break within the facts from ending the body early; the address
  // itself is inserted as given.
  return QStringLiteral("mailto:") + address + QStringLiteral("?subject=") +
         QString::fromLatin1(encodeUriComponent(QStringLiteral("Support, Quilmera"))) +
         QStringLiteral("&body=") + QString::fromLatin1(encodeUriComponent(supportMailBody(facts)));
}

QString countryOfLocale(const QString& localeName) {
  const QString name = localeName.section(u'.', 0, 0);
  static const QRegularExpression separators(QStringLiteral("[_-]"));
  const QStringList parts = name.split(separators);
  // "en_US.UTF-8" becomes "en_US", then "en" and "US". The count check keeps the lone language
  // "en" from passing as a country, and the length check refuses the script in "zh_Hant".
  if (parts.size() >= 2 && parts.last().size() == 2) return parts.last();
  return QStringLiteral("unknown");
}

}  // namespace qlm
