#include "core/l10n/locale_parts.h"

#include <QStringList>

namespace qlm {

LocaleParts LocaleParts::of(const QLocale& locale) {
  // bcp47Name drops the script and the region when they are the language's defaults, so the
  // region comes from the territory; the script only when the name names it.
  LocaleParts parts;
  const QStringList subtags = locale.bcp47Name().split(u'-');
  parts.language = subtags.value(0);
  for (const QString& tag : subtags.mid(1))
    if (tag.size() == 4) parts.script = tag;
  if (locale.territory() != QLocale::AnyTerritory && locale.language() != QLocale::C)
    parts.region = QLocale::territoryToCode(locale.territory());
  return parts;
}

LocaleParts LocaleParts::system() { return of(QLocale::system()); }

}  // namespace qlm
