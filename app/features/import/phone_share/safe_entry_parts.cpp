/*
 * Splits an archive entry's name into path parts that can be used as file names, or refuses the
 * entry; refusals come first, then each part is cleaned on its own.
 */
#include "features/import/phone_share/safe_entry_parts.h"

namespace qlm {

namespace {

bool isForbidden(QChar c) {
  const char16_t u = c.unicode();
  return u < 0x20 || u == 0x7F || QStringView(u"<>:\"|?*").contains(c);
}

}  // namespace

std::optional<QStringList> safeEntryParts(const QString& entryName) {
  if (entryName.contains(QChar(0))) return std::nullopt;
  QString name = entryName;
  // Done before the checks below, so that "\a.mp3" is refused as absolute just like "/a.mp3".
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (name.startsWith(QLatin1Char('/'))) return std::nullopt;
  if (name.size() >= 2 && name[1] == QLatin1Char(':') && name[0].unicode() < 0x80 && name[0].isLetter())
    return std::nullopt;
  QStringList parts;
  for (const QString& raw : name.split(QLatin1Char('/'))) {
    if (raw.isEmpty() || raw == QLatin1String(".")) continue;
    if (raw == QLatin1String("..")) return std::nullopt;
    QString part = raw;
    for (QChar& c : part)
      if (isForbidden(c)) c = QLatin1Char('_');
    // Trimming comes after the ".." check: "a. ." becomes "a", while "..." ends up empty and
    // refuses the entry.
    qsizetype end = part.size();
    while (end > 0 && (part[end - 1] == QLatin1Char('.') || part[end - 1] == QLatin1Char(' '))) --end;
    part.truncate(end);
    if (part.isEmpty()) return std::nullopt;
    parts << part;
  }
  if (parts.isEmpty() || parts.first() == QLatin1String("__MACOSX") ||
      parts.last() == QLatin1String(".DS_Store"))
    return std::nullopt;
  return parts;
}

}  // namespace qlm
