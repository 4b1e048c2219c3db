#pragma once
// The parts of an operating-system locale that choose the interface language.

#include <QLocale>
#include <QString>

namespace qlm {

struct LocaleParts {
  QString language;  ///< "pt", "zh", "in" (deprecated codes are mapped when resolving)
  QString script;    ///< "Hant", "Hans" or empty
  QString region;    ///< "BR", "TW" or empty

  /// The parts of a Qt locale; the script only when the locale's name states one.
  static LocaleParts of(const QLocale& locale);
  /// The current system locale (QLocale::system()).
  static LocaleParts system();
};

}  // namespace qlm
