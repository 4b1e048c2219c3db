/*
 * Builds temporary libraries and sample tracks. TempLibrary opens a database in its own folder,
 * givenTrack only fills in a value, and addTrack is what stores it.
 */
#include "support/library_fixture.h"

#include "core/db/track_queries.h"

namespace qlm::test {

// dir is declared before db, so the folder exists when the database opens, and on destruction db
// lets go of the database before the folder is removed.
TempLibrary::TempLibrary() : db(openAppRealm(dir.path())) {}

QString TempLibrary::filePath() const { return dir.filePath(QLatin1String(kLibraryFileName)); }

Track givenTrack(const QString& id, const QString& title, qint64 addedAt) {
  return Track{.id = id,
               .filePath = QStringLiteral("/songs/") + id + QStringLiteral(".mp3"),
               .title = title,
               .artist = QStringLiteral("Artist"),
               .album = QStringLiteral("Album"),
               .genre = QStringLiteral("Genre"),
               .trackNumber = 1,
               .durationMs = 1000,
               .sizeBytes = 100,
               .modifiedAt = 5,
               .addedAt = addedAt,
               .artworkId = {},
               .searchText = title.toLower()};
}

void addTrack(LibraryDatabase& db, const Track& track) {
  db.write(QStringLiteral("add track"), [&] { track_queries::insert(db.connection(), track); });
}

QStringList idsOf(const LiveTrackResults& results) {
  QStringList ids;
  for (const Track& t : results.toList()) ids << t.id;
  return ids;
}

}  // namespace qlm::test
