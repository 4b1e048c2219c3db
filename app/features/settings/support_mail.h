#pragma once
// The support mail that "Contact Us" composes: a body that tells us about the program, the
// computer and the size of the library, and the mailto address that carries it. Pure functions.

#include <QDateTime>
#include <QString>

namespace qlm {

/// What the support mail reports, as the contact flow gathered it.
struct SupportMailFacts {
  QString version;   ///< "1.0.3 (4)", or "?" when the build does not say
  QString system;    ///< "Linux" and the distribution
  QString language;  ///< the interface language's code
  QString country;   ///< two letters, or "unknown"
  QDateTime time;    ///< when the mail was composed
  qint64 tracks = 0;
  qint64 playlists = 0;
};

/// The 13 lines of the body joined by CR LF: a greeting with room to write, then the program's
/// and the library's facts.
QString supportMailBody(const SupportMailFacts& facts);

/// "mailto:<address>?subject=...&body=...", subject and body encoded as URI components.
QString supportMailUri(const QString& address, const SupportMailFacts& facts);

/// The two-letter country of a locale name ("en_US.UTF-8" gives "US"), or "unknown" when the
/// name has no region part of two characters ("en", "zh_Hant").
QString countryOfLocale(const QString& localeName);

}  // namespace qlm
