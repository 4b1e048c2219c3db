#include "features/backup/unique_song_name.h"

#include "core/utils/file_names.h"

namespace qlm {

QString uniqueSongName(const QString& name, QSet<QString>& takenLowerCase) {
  QString candidate = name;
  if (takenLowerCase.contains(candidate.toLower())) {
    const auto [stem, extension] = splitExtension(name);
    for (int n = 1; takenLowerCase.contains(candidate.toLower()); ++n)
      candidate = stem + QStringLiteral("_copy(%1)").arg(n) + extension;
  }
  takenLowerCase.insert(candidate.toLower());
  return candidate;
}

}  // namespace qlm
