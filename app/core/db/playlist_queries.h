#pragma once
// The SQL of Playlist and PlaylistEntry records. Call writes inside DbConnection::write; failures
// throw DbError.

#include <QList>
#include <optional>

#include "core/db/playlist.h"
#include "core/db/playlist_entry.h"

namespace qlm {

class DbConnection;

namespace playlist_queries {

/// Every playlist, newest first (equal times: the later added first).
QList<Playlist> all(DbConnection& db);
std::optional<Playlist> byId(DbConnection& db, const QString& id);
void insert(DbConnection& db, const Playlist& playlist);
void rename(DbConnection& db, const QString& id, const QString& name);
void remove(DbConnection& db, const QString& id);

/// The entries of a playlist by ascending sortOrder (equal orders: insertion order).
QList<PlaylistEntry> entriesOf(DbConnection& db, const QString& playlistId);
void insertEntry(DbConnection& db, const PlaylistEntry& entry);
void setEntryOrder(DbConnection& db, const QString& entryId, qint64 sortOrder);
void removeEntriesOfPlaylist(DbConnection& db, const QString& playlistId);
void removeEntriesOfTrack(DbConnection& db, const QString& trackId);
void removeEntriesOfTrackIn(DbConnection& db, const QString& playlistId, const QString& trackId);

}  // namespace playlist_queries
}  // namespace qlm
