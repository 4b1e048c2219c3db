#pragma once
// The database side of a restore: the whole library replaced in one write transaction, on a
// connection of its own, together with the restore's commit marker (an "import" LibraryEvent
// whose id the restore journal names). The marker's presence is the proof that the new library
// committed; until then the file holds the previous library, whole.
//
// Blocking; runs on a worker thread of its own and shares nothing but the file's path.

#include <QList>
#include <QString>
#include <functional>

#include "features/backup/backup_models.h"

namespace qlm {

/// One track as the restore writes it: the backup's values with what its song has now.
struct RestoredTrack {
  BackupTrack track;
  QString filePath;  ///< "/songs/" + the song's name in the song folder
  qint64 sizeBytes = 0;
  qint64 modifiedAt = 0;
  qint64 durationMs = 0;
  QString artworkId;  ///< "" for none
};

struct LibraryReplacement {
  QString databasePath;
  QList<RestoredTrack> tracks;
  QList<BackupPlaylist> playlists;
  QList<BackupPlay> plays;
  QString markerId;
  qint64 markerAt = 0;
  qint64 previousTrackCount = 0;
  /// Told of the steps inside the transaction ("cleared", "written") so that a crash test can
  /// stop there. May be empty.
  std::function<void(const QString& step)> checkpoint;
};

/// Deletes every playlist entry, playlist, play and track, adds a "remove" event for the previous
/// tracks (when there were any), the restored tracks, the marker, the playlists (each id once,
/// entries of restored tracks only, each track once) and the plays of restored tracks (each id
/// once), then commits durably. Library events already there stay. Returns the playlists written.
/// Throws DbError; the file then holds the previous library.
int replaceLibrary(const LibraryReplacement& replacement);

}  // namespace qlm
