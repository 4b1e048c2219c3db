/*
 * Builds tracks in memory for list tests and reads their ids or titles back in list order, so that
 * a test can compare a whole TrackList with a plain QStringList.
 */
#include "track_fixtures.h"

namespace qlm::test {

Track makeTrack(const QString& id, const QString& title, const QString& filePath) {
  Track t;
  t.id = id;
  t.title = title;
  // An empty path is made from the title: "Blue" gives "/songs/Blue.mp3".
  t.filePath = filePath.isEmpty() ? QStringLiteral("/songs/") + title + QStringLiteral(".mp3") : filePath;
  return t;
}

TrackList tracksTitled(const QStringList& titles) {
  TrackList tracks;
  for (int i = 0; i < titles.size(); ++i) tracks.append(makeTrack(QStringLiteral("t%1").arg(i), titles[i]));
  return tracks;
}

QStringList idsOf(const TrackList& tracks) {
  QStringList ids;
  for (const Track& t : tracks) ids.append(t.id);
  return ids;
}

QStringList titlesOf(const TrackList& tracks) {
  QStringList titles;
  for (const Track& t : tracks) titles.append(t.title);
  return titles;
}

}  // namespace qlm::test
