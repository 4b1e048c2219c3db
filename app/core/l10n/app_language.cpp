/*
 * Keeps one fixed table of language codes with their native and English names, and checks a code
 * by walking that same table, so a row added there is accepted by the check too. The order of the
 * rows is the display order; nothing sorts them at run time.
 */
#include "core/l10n/app_language.h"

#include "core/l10n/tr.h"

namespace qlm {

const QList<AppLanguage>& appLanguages() {
  // Built on the first call and kept until the program exits, so the returned reference stays
  // valid and callers can iterate without a copy.
  static const QList<AppLanguage> languages{
      {"ar", QStringLiteral("العربية"), QLM_TR_NOOP("Arabic")},
      {"zh-Hans", QStringLiteral("简体中文"), QLM_TR_NOOP("Chinese - Simplified")},
      {"zh-Hant", QStringLiteral("繁體中文"), QLM_TR_NOOP("Chinese - Traditional")},
      {"nl", QStringLiteral("Nederlands"), QLM_TR_NOOP("Dutch")},
      {"en", QStringLiteral("English"), QLM_TR_NOOP("English")},
      {"fr", QStringLiteral("Français"), QLM_TR_NOOP("French")},
      {"de", QStringLiteral("Deutsch"), QLM_TR_NOOP("German")},
      {"hi", QStringLiteral("हिन्दी"), QLM_TR_NOOP("Hindi")},
      {"id", QStringLiteral("Bahasa Indonesia"), QLM_TR_NOOP("Indonesian")},
      {"it", QStringLiteral("Italiano"), QLM_TR_NOOP("Italian")},
      {"ja", QStringLiteral("日本語"), QLM_TR_NOOP("Japanese")},
      {"ko", QStringLiteral("한국어"), QLM_TR_NOOP("Korean")},
      {"fa", QStringLiteral("فارسی"), QLM_TR_NOOP("Persian")},
      {"pt-BR", QStringLiteral("Português (Brasil)"), QLM_TR_NOOP("Portuguese - Brazil")},
      {"pt-PT", QStringLiteral("Português (Portugal)"), QLM_TR_NOOP("Portuguese - Portugal")},
      {"ru", QStringLiteral("Русский"), QLM_TR_NOOP("Russian")},
      {"es", QStringLiteral("Español"), QLM_TR_NOOP("Spanish")},
      {"tr", QStringLiteral("Türkçe"), QLM_TR_NOOP("Turkish")},
      {"vi", QStringLiteral("Tiếng Việt"), QLM_TR_NOOP("Vietnamese")},
  };
  return languages;
}

bool isAppLanguageCode(const QString& code) {
  // Bare "pt" and "zh" fail this comparison, which is why L10n::resolve settles those two before
  // it asks here.
  for (const auto& language : appLanguages())
    if (language.code == code) return true;
  return false;
}

}  // namespace qlm
