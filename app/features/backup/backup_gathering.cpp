/*
 * Walks the track table once, keeps the tracks whose song is on disk, and builds from them the
 * list and the entries of the archive. The walk comes first because it fills the set of included
 * track ids, which then filters playlists and plays so that they name no track outside the backup.
 * Library events belong to no track and are not filtered by it. Counting uses the same walk, so
 * both follow one rule for what belongs in a backup. Songs and covers are planned as paths, lyrics
 * as bytes already in memory.
 */
#include "features/backup/backup_gathering.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <limits>

#include "core/db/library_event_queries.h"
#include "core/db/play_stat_queries.h"
#include "core/db/playlist_queries.h"
#include "core/db/sqlite_connection.h"
#include "core/db/track_queries.h"
#include "core/storage/app_storage.h"
#include "core/utils/file_names.h"
#include "core/zip/safe_entry_parts.h"
#include "features/backup/backup_lyrics.h"
#include "features/backup/unique_song_name.h"
#include "features/library/artwork_store.h"

namespace qlm {
namespace {

// The smallest qint64 as the start of a "since" query: no time lies before it, so the whole
// history is read.
constexpr qint64 kEverything = std::numeric_limits<qint64>::min();

/// Reads between construction and destruction see one state of the file.
class ReadTransaction {
 public:
  // A plain BEGIN in SQLite is deferred: the state that later reads share is fixed by the first
  // read, not by this statement.
  explicit ReadTransaction(DbConnection& db) : db_(db) { db_.exec(QStringLiteral("BEGIN")); }
  ~ReadTransaction() {
    // An exception leaving a destructor would end the program, above all while another one is
    // already unwinding through gatherBackup.
    try {
      db_.exec(QStringLiteral("COMMIT"));  // it wrote nothing: ending it cannot lose anything
    } catch (const std::exception&) {
    }
  }
  // A copy would send a second COMMIT for the one BEGIN.
  ReadTransaction(const ReadTransaction&) = delete;
  ReadTransaction& operator=(const ReadTransaction&) = delete;

 private:
  DbConnection& db_;
};

struct SelectedTrack {
  Track track;
  QString file;  ///< the song on disk
};

/// A song file the backup can read: resolved safely (a stored path naming no plain file in the
/// song folder gives none) and a regular file now.
std::optional<QString> songOnDisk(const AppStorage& storage, const Track& track) {
  // An empty path must stop here. The existence test stays separate from isFile(), which answers
  // false both for a folder and for a file it cannot examine, and so could not tell the two apart.
  const QString file = storage.resolve(track.filePath);
  if (file.isEmpty() || !entryExists(file)) return std::nullopt;
  if (!QFileInfo(file).isFile()) return std::nullopt;
  return file;
}

// Calls `visit` for each usable track in the query's order. The path is worked out before the
// track is moved into the SelectedTrack, so `track` must not be read after that call.
template <class Visit>
void forEachSelected(DbConnection& db, const AppStorage& storage, Visit&& visit) {
  track_queries::forEach(db, [&](Track&& track, qint64) {
    if (track.isMissing) return;
    if (std::optional<QString> file = songOnDisk(storage, track))
      visit(SelectedTrack{std::move(track), *file});
  });
}

/// The last cleaned part of the song's file name, or "Track.mp3" when nothing of it is usable.
QString baseSongName(const QString& filePath) {
  // Either separator may occur, so the later one wins: in "a/b\c.mp3" they stand at 1 and 3, and
  // the name starts at 4, "c.mp3". With no separator both searches give -1 and the whole string is
  // taken from 0.
  const qsizetype cut = std::max(filePath.lastIndexOf(u'/'), filePath.lastIndexOf(u'\\'));
  const std::optional<QStringList> parts = safeEntryParts(filePath.mid(cut + 1));
  return parts ? parts->last() : QStringLiteral("Track.mp3");
}

// `file` is the song's name inside the archive's "songs" folder, not t.filePath or a path on this
// disk.
BackupTrack backupTrackOf(const Track& t, const QString& file) {
  return BackupTrack{.id = t.id,
                     .file = file,
                     .title = t.title,
                     .artist = t.artist,
                     .album = t.album,
                     .genre = t.genre,
                     .trackNumber = t.trackNumber,
                     .durationMs = t.durationMs,
                     .sizeBytes = t.sizeBytes,
                     .addedAt = t.addedAt,
                     .lastPlayedAt = t.lastPlayedAt,
                     .lastPlayedProgress = t.lastPlayedProgress,
                     .playCount = t.playCount,
                     .isFavorite = t.isFavorite,
                     .favoriteOrder = t.favoriteOrder};
}

// Entries of left-out tracks drop out and the others keep their order: A, B, C without B becomes
// A, C. A playlist that loses every entry is still kept, empty.
QList<BackupPlaylist> playlistsOf(DbConnection& db, const QSet<QString>& included) {
  // The query gives the newest first, equal times later-added first: reversed, that is oldest
  // first with equal times in the order they were made.
  QList<Playlist> playlists = playlist_queries::all(db);
  std::reverse(playlists.begin(), playlists.end());
  QList<BackupPlaylist> result;
  for (const Playlist& p : playlists) {
    BackupPlaylist playlist{.id = p.id, .name = p.name, .createdAt = p.createdAt, .tracks = {}};
    for (const PlaylistEntry& entry : playlist_queries::entriesOf(db, p.id))
      if (included.contains(entry.trackId)) playlist.tracks.append(entry.trackId);
    result.append(std::move(playlist));
  }
  return result;
}

QList<BackupPlay> playsOf(DbConnection& db, const QSet<QString>& included) {
  QList<BackupPlay> plays;
  for (const PlayStat& s : play_stat_queries::playedSince(db, kEverything))
    if (included.contains(s.trackId))
      plays.append(BackupPlay{.id = s.id,
                              .trackId = s.trackId,
                              .playedAt = s.playedAt,
                              .startSec = s.startSec,
                              .endSec = s.endSec,
                              .playedSec = s.playedSec});
  return plays;
}

// Events with a count below 1 are skipped, and a kind other than "import" is stored as isImport =
// false.
QList<BackupLibraryEvent> eventsOf(DbConnection& db) {
  QList<BackupLibraryEvent> events;
  for (const LibraryEvent& e : library_event_queries::since(db, kEverything))
    if (e.count >= 1)
      events.append(
          BackupLibraryEvent{.isImport = e.kind == QStringLiteral("import"), .at = e.at, .count = e.count});
  return events;
}

}  // namespace

// Opens no transaction: the number holds for the moment of the call, and a backup gathered later
// may differ.
int countBackupTracks(DbConnection& db, const AppStorage& storage) {
  int count = 0;
  forEachSelected(db, storage, [&count](const SelectedTrack&) { ++count; });
  return count;
}

BackupPlan gatherBackup(DbConnection& db, const AppStorage& storage, const ArtworkStore& artwork,
                        const BackupLyrics& lyrics) {
  // Tracks, playlists and plays of one moment, though the UI connection may commit meanwhile.
  const ReadTransaction snapshot(db);
  BackupPlan plan;
  QSet<QString> usedNames;
  QSet<QString> included;
  forEachSelected(db, storage, [&](const SelectedTrack& selected) {
    const Track& track = selected.track;
    // All songs share one flat folder in the archive, so "x/song.mp3" and "y/song.mp3" both reduce
    // to "song.mp3" and need different names. usedNames therefore has to live for the whole walk.
    const QString name = uniqueSongName(baseSongName(track.filePath), usedNames);
    plan.files.append(BackupFileEntry{QStringLiteral("songs/") + name, selected.file});
    included.insert(track.id);
    // The list must carry the very name used for the entry above, as it is what links a track to
    // its song in the archive.
    plan.contents.tracks.append(backupTrackOf(track, name));
    // Covers are named by track id, not artwork id, so two tracks with the same artwork get an
    // entry each.
    if (!track.artworkId.isEmpty())
      if (std::optional<QString> cover = artwork.fileFor(track.artworkId))
        plan.files.append(
            BackupFileEntry{QStringLiteral("AlbumArts/") + track.id + QStringLiteral(".jpg"), *cover});
    if (std::optional<QByteArray> record = lyrics.bytesForBackup(track.id))
      plan.bytes.append(
          BackupByteEntry{*record, QStringLiteral("Lyrics/") + BackupLyrics::recordName(track.id)});
  });
  // Has to follow the walk: before it `included` is empty, and playlists and plays would come out
  // with no tracks.
  plan.contents.playlists = playlistsOf(db, included);
  plan.contents.plays = playsOf(db, included);
  plan.contents.events = eventsOf(db);
  return plan;
}

}  // namespace qlm
