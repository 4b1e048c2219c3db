/*
 * Probes numbered variants of a name against the caller's set, which must be passed on from song
 * to song for the names to stay unique.
 */
#include "features/backup/unique_song_name.h"

#include "core/utils/file_names.h"

namespace qlm {

QString uniqueSongName(const QString& name, QSet<QString>& takenLowerCase) {
  QString candidate = name;
  if (takenLowerCase.contains(candidate.toLower())) {
    const auto [stem, extension] = splitExtension(name);
    // With "a.mp3" and "a_copy(1).mp3" taken, n reaches 2.
    for (int n = 1; takenLowerCase.contains(candidate.toLower()); ++n) {
      const QString tail = QStringLiteral("_copy(%1)").arg(n) + extension;
      candidate = stem + tail;
      if (candidate.toUtf8().size() > kMaxFileNameBytes) candidate = fitFileName(stem, tail);
    }
  }
  takenLowerCase.insert(candidate.toLower());
  return candidate;
}

}  // namespace qlm
