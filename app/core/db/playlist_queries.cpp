/*
 * Runs the single SQL statements that read and change playlists and their entries. Each function
 * touches one table and starts no transaction of its own, so a caller that needs several changes
 * to hold together, such as deleting a playlist with its entries, has to wrap them in one write.
 * Values go in through placeholders in the order the statement names them, and rows are read by
 * column position.
 */
#include "core/db/playlist_queries.h"

#include "core/db/sqlite_connection.h"

namespace qlm::playlist_queries {

namespace {

// Both SELECTs on Playlist have to keep this column order, as nothing here checks the column
// names.
Playlist readPlaylist(const Cursor& c) {
  return Playlist{.id = c.text(0), .name = c.text(1), .createdAt = c.integer(2), .isEditable = c.boolean(3)};
}

}  // namespace

QList<Playlist> all(DbConnection& db) {
  QList<Playlist> playlists;
  Cursor cursor =
      db.query("SELECT id, name, createdAt, isEditable FROM Playlist ORDER BY createdAt DESC, rowid DESC");
  while (cursor.next()) playlists.append(readPlaylist(cursor));
  return playlists;
}

std::optional<Playlist> byId(DbConnection& db, const QString& id) {
  Cursor cursor = db.query("SELECT id, name, createdAt, isEditable FROM Playlist WHERE id = ?", id);
  if (!cursor.next()) return std::nullopt;
  return readPlaylist(cursor);
}

void insert(DbConnection& db, const Playlist& p) {
  db.execute("INSERT INTO Playlist (id, name, createdAt, isEditable) VALUES (?,?,?,?)", p.id, p.name,
             p.createdAt, p.isEditable);
}

// The name is passed before the id because SET comes before WHERE in the statement. An unknown id
// matches no row and changes nothing.
void rename(DbConnection& db, const QString& id, const QString& name) {
  db.execute("UPDATE Playlist SET name = ? WHERE id = ?", name, id);
}

void remove(DbConnection& db, const QString& id) { db.execute("DELETE FROM Playlist WHERE id = ?", id); }

QList<PlaylistEntry> entriesOf(DbConnection& db, const QString& playlistId) {
  QList<PlaylistEntry> entries;
  Cursor cursor = db.query(
      "SELECT id, playlistId, trackId, sortOrder FROM PlaylistEntry WHERE playlistId = ? ORDER BY sortOrder, "
      "rowid",
      playlistId);
  while (cursor.next())
    entries.append(PlaylistEntry{.id = cursor.text(0),
                                 .playlistId = cursor.text(1),
                                 .trackId = cursor.text(2),
                                 .sortOrder = cursor.integer(3)});
  return entries;
}

void insertEntry(DbConnection& db, const PlaylistEntry& e) {
  db.execute("INSERT INTO PlaylistEntry (id, playlistId, trackId, sortOrder) VALUES (?,?,?,?)", e.id,
             e.playlistId, e.trackId, e.sortOrder);
}

// Changes one entry and does not look at the others, so a caller that moves entries has to
// renumber them to keep the orders distinct.
void setEntryOrder(DbConnection& db, const QString& entryId, qint64 sortOrder) {
  db.execute("UPDATE PlaylistEntry SET sortOrder = ? WHERE id = ?", sortOrder, entryId);
}

void removeEntriesOfPlaylist(DbConnection& db, const QString& playlistId) {
  db.execute("DELETE FROM PlaylistEntry WHERE playlistId = ?", playlistId);
}

// Takes the track out of every playlist, whereas removeEntriesOfTrackIn is limited to one. Neither
// closes the gaps left in sortOrder; entriesOf only compares the values, so the order of the rest
// holds.
void removeEntriesOfTrack(DbConnection& db, const QString& trackId) {
  db.execute("DELETE FROM PlaylistEntry WHERE trackId = ?", trackId);
}

void removeEntriesOfTrackIn(DbConnection& db, const QString& playlistId, const QString& trackId) {
  db.execute("DELETE FROM PlaylistEntry WHERE playlistId = ? AND trackId = ?", playlistId, trackId);
}

}  // namespace qlm::playlist_queries
