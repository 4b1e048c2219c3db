/*
 * Trims each name before testing it, so " A ", " " and "B" give "A, B".
 */
#include "core/tags/artist_list.h"

namespace qlm {

QString joinedArtists(const QStringList& artists) {
  QStringList names;
  for (const QString& artist : artists)
    if (const QString name = artist.trimmed(); !name.isEmpty()) names << name;
  return names.join(QStringLiteral(", "));
}

}  // namespace qlm
