/*
 * Converts between bare file names and their prefixed stored form by text alone, without looking
 * at the disk.
 */
#include "core/storage/stored_path.h"

namespace qlm {

bool isStoredPath(const QString& path) { return path.startsWith(QLatin1String(kSongsPrefix)); }

bool isPlainFileName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(u'\0'));
}

std::optional<QString> storedFileName(const QString& path) {
  if (!isStoredPath(path)) return std::nullopt;
  const QString name = path.mid(qsizetype(qstrlen(kSongsPrefix)));
  // "/songs/" alone leaves an empty name, which is refused here like "/songs/a/b".
  if (!isPlainFileName(name)) return std::nullopt;
  return name;
}

QString storedPathFor(const QString& fileName) { return QLatin1String(kSongsPrefix) + fileName; }

}  // namespace qlm
