#pragma once
// The interface languages: the fixed table of the 19 languages the user can pick, in display order
// (sorted by English name). `code` is used everywhere: preference value, table file name, analytics.

#include <QList>
#include <QString>

namespace qlm {

struct AppLanguage {
  QString code;
  QString nativeName;
  QString englishName;  ///< Source text; shown through tr.
};

/// The 19 languages in display order.
const QList<AppLanguage>& appLanguages();

/// True when `code` is exactly (case-sensitively) the code of one of the 19 languages.
bool isAppLanguageCode(const QString& code);

}  // namespace qlm
