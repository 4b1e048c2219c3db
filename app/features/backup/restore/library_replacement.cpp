/*
 * Empties the library tables and fills them again inside a single write callback, so that a step
 * that throws ends the whole replacement. The ids of the restored tracks are gathered first;
 * playlist entries and plays are checked against that set, which keeps out rows that point to a
 * track the new library lacks. Tracks go in before the rows that name them.
 */
#include "features/backup/restore/library_replacement.h"

#include <QSet>

#include "core/db/library_database.h"
#include "core/db/library_event.h"
#include "core/db/library_event_queries.h"
#include "core/db/play_stat_queries.h"
#include "core/db/playlist_queries.h"
#include "core/db/record_values.h"
#include "core/db/sqlite_connection.h"
#include "core/db/track_queries.h"

namespace qlm {
namespace {

// Path, size, times of the file, duration and artwork come from the song as it is now, the rest
// from the backup. The search text is rebuilt in lower case: "Blue", "Ann" and "Sky" give "blue
// ann sky". The favourite order of a track that is no favourite is reset to 0.
Track trackOf(const RestoredTrack& r) {
  const BackupTrack& b = r.track;
  return Track{.id = b.id,
               .filePath = r.filePath,
               .title = b.title,
               .artist = b.artist,
               .album = b.album,
               .genre = b.genre,
               .trackNumber = b.trackNumber,
               .durationMs = r.durationMs,
               .sizeBytes = r.sizeBytes,
               .modifiedAt = r.modifiedAt,
               .addedAt = b.addedAt,
               .lastPlayedAt = b.lastPlayedAt,
               .lastPlayedProgress = b.lastPlayedProgress,
               .playCount = b.playCount,
               .isFavorite = b.isFavorite,
               .favoriteOrder = b.isFavorite ? b.favoriteOrder : 0,
               .isMissing = false,
               .artworkId = r.artworkId,
               .searchText = (b.title + u' ' + b.artist + u' ' + b.album).toLower()};
}

// Sort orders are numbered anew without gaps: tracks a, x, a, b with x not restored give a 0 and b
// 1. A playlist left without entries is still written and counted.
int writePlaylists(DbConnection& db, const QList<BackupPlaylist>& playlists, const QSet<QString>& restored) {
  QSet<QString> written;
  for (const BackupPlaylist& p : playlists) {
    // The first playlist with an id wins; the tracks of a later one are dropped, not merged into
    // it.
    if (written.contains(p.id)) continue;
    written.insert(p.id);
    playlist_queries::insert(db, Playlist{.id = p.id, .name = p.name, .createdAt = p.createdAt});
    // Begins empty for each playlist, so one track may stand in several playlists but only once in
    // each.
    QSet<QString> listed;
    qint64 order = 0;
    for (const QString& trackId : p.tracks) {
      if (!restored.contains(trackId) || listed.contains(trackId)) continue;
      listed.insert(trackId);
      playlist_queries::insertEntry(
          db,
          PlaylistEntry{.id = newRecordId(), .playlistId = p.id, .trackId = trackId, .sortOrder = order++});
    }
  }
  return int(written.size());
}

void writePlays(DbConnection& db, const QList<BackupPlay>& plays, const QSet<QString>& restored) {
  QSet<QString> written;
  for (const BackupPlay& p : plays) {
    // The id is noted only after the track test, so a play skipped for its track does not keep out
    // a later play with the same id.
    if (!restored.contains(p.trackId) || written.contains(p.id)) continue;
    written.insert(p.id);
    play_stat_queries::insert(db, PlayStat{.id = p.id,
                                           .trackId = p.trackId,
                                           .playedAt = p.playedAt,
                                           .startSec = p.startSec,
                                           .endSec = p.endSec,
                                           .playedSec = p.playedSec});
  }
}

}  // namespace

int replaceLibrary(const LibraryReplacement& r) {
  const std::unique_ptr<DbConnection> db = openLibraryConnection(appRealmConfig(r.databasePath));
  // The journal is deleted right after this commit: the commit must be on the disk by then, or a
  // power cut could bring back the previous library without its songs.
  db->exec(QStringLiteral("PRAGMA synchronous = FULL"));
  // Runs inside the transaction, so an exception thrown by the checkpoint leaves through the write
  // callback like a database error.
  const auto reached = [&r](const char* step) {
    if (r.checkpoint) r.checkpoint(QString::fromLatin1(step));
  };
  QSet<QString> restored;
  for (const RestoredTrack& t : r.tracks) restored.insert(t.track.id);

  return db->write(QStringLiteral("restore the library"), [&] {
    // Rows that refer to others go first: entries name playlists and tracks, and plays name
    // tracks.
    db->exec(QStringLiteral(
        "DELETE FROM PlaylistEntry; DELETE FROM Playlist; DELETE FROM PlayStat; DELETE FROM Track;"));
    reached("cleared");
    // The removal is stamped with the marker's time, so that it never sorts after the import that
    // replaced it when the restore crossed a second.
    if (r.previousTrackCount >= 1) {
      LibraryEvent removal = libraryEvent(QStringLiteral("remove"), r.previousTrackCount);
      removal.at = r.markerAt;
      library_event_queries::insert(*db, removal);
    }
    for (const RestoredTrack& t : r.tracks) track_queries::insert(*db, trackOf(t));
    // Added even when no track is restored, with a count of 0. The id is the caller's, because
    // recovery looks up exactly the id in the journal.
    library_event_queries::insert(*db, LibraryEvent{.id = r.markerId,
                                                    .kind = QStringLiteral("import"),
                                                    .at = r.markerAt,
                                                    .count = qint64(r.tracks.size())});
    const int playlists = writePlaylists(*db, r.playlists, restored);
    writePlays(*db, r.plays, restored);
    reached("written");
    return playlists;
  });
}

}  // namespace qlm
