/*
 * Refuses an entry name or splits it into cleaned path parts: checks on the whole name come first,
 * then each part is tested raw and cleaned.
 */
#include "core/zip/safe_entry_parts.h"

namespace qlm {

namespace {

bool isForbidden(QChar c) {
  const char16_t u = c.unicode();
  if (u <= 0x1F || u == 0x7F) return true;
  switch (u) {
    case u'<':
    case u'>':
    case u':':
    case u'"':
    case u'|':
    case u'?':
    case u'*':
      return true;
    default:
      return false;
  }
}

bool startsWithDriveLetter(const QString& name) {
  if (name.size() < 2 || name[1] != u':') return false;
  const char16_t first = name[0].unicode();
  return (first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'z');
}

QString cleanPart(QString part) {
  for (QChar& c : part)
    if (isForbidden(c)) c = u'_';
  // Trims only the end: "a?. ." gives "a_", while "..." gives an empty part, for which the caller
  // refuses the whole name.
  qsizetype end = part.size();
  while (end > 0 && (part[end - 1] == u'.' || part[end - 1] == u' ')) --end;
  part.truncate(end);
  return part;
}

}  // namespace

std::optional<QStringList> safeEntryParts(const QString& entryName) {
  if (entryName.contains(QChar(u'\0'))) return std::nullopt;
  QString name = entryName;
  name.replace(u'\\', u'/');
  // Must precede the split, which drops the empty first part of "/etc" and would make it relative.
  if (name.startsWith(u'/') || startsWithDriveLetter(name)) return std::nullopt;

  QStringList parts;
  for (const QString& raw : name.split(u'/', Qt::SkipEmptyParts)) {
    // Tested before cleaning, which would trim "." to nothing and so refuse "a/./b".
    if (raw == QStringLiteral(".")) continue;
    if (raw == QStringLiteral("..")) return std::nullopt;
    QString part = cleanPart(raw);
    if (part.isEmpty()) return std::nullopt;
    parts.append(std::move(part));
  }
  if (parts.isEmpty() || parts.first() == QStringLiteral("__MACOSX") ||
      parts.last() == QStringLiteral(".DS_Store"))
    return std::nullopt;
  return parts;
}

}  // namespace qlm
