/*
 * Builds the language lists in two steps: languageOrder arranges the codes, and languageRows looks
 * each one up in the language table to make its row.
 */
#include "features/settings/language_order.h"

#include "core/l10n/app_language.h"
#include "core/l10n/tr.h"

namespace qlm {

QStringList languageOrder(const QString& first) {
  QStringList codes;
  if (isAppLanguageCode(first)) codes.append(first);
  // Skipping `first` keeps it from appearing twice; an unknown `first` matches no entry, so the
  // whole table follows.
  for (const AppLanguage& language : appLanguages())
    if (language.code != first) codes.append(language.code);
  return codes;
}

QVariantList languageRows(const QStringList& order, const QString& currentCode) {
  QVariantList rows;
  for (const QString& code : order) {
    for (const AppLanguage& language : appLanguages()) {
      if (language.code != code) continue;
      const QString english = qlm::tr(language.englishName);
      rows.append(QVariantMap{{"code", code},
                              {"nativeName", language.nativeName},
                              {"subtitle", english == language.nativeName ? QString() : english},
                              {"current", code == currentCode}});
    }
  }
  return rows;
}

}  // namespace qlm
