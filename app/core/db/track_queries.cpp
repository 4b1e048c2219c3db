#include "core/db/track_queries.h"

#include "core/db/sqlite_connection.h"

namespace qlm::track_queries {

namespace {

#define QLM_TRACK_COLUMNS                                                                                \
  "id, filePath, title, artist, album, genre, trackNumber, durationMs, sizeBytes, modifiedAt, addedAt, " \
  "lastPlayedAt, lastPlayedProgress, playCount, isFavorite, favoriteOrder, isMissing, artworkId, searchText"

constexpr int kRowIdColumn = 19;

Track readTrack(const Cursor& c) {
  return Track{.id = c.text(0),
               .filePath = c.text(1),
               .title = c.text(2),
               .artist = c.text(3),
               .album = c.text(4),
               .genre = c.text(5),
               .trackNumber = c.integer(6),
               .durationMs = c.integer(7),
               .sizeBytes = c.integer(8),
               .modifiedAt = c.integer(9),
               .addedAt = c.integer(10),
               .lastPlayedAt = c.integer(11),
               .lastPlayedProgress = c.real(12),
               .playCount = c.integer(13),
               .isFavorite = c.boolean(14),
               .favoriteOrder = c.integer(15),
               .isMissing = c.boolean(16),
               .artworkId = c.text(17),
               .searchText = c.text(18)};
}

std::optional<Track> first(Cursor cursor) {
  if (!cursor.next()) return std::nullopt;
  return readTrack(cursor);
}

}  // namespace

std::optional<Track> byId(DbConnection& db, const QString& id) {
  return first(db.query("SELECT " QLM_TRACK_COLUMNS " FROM Track WHERE id = ?", id));
}

std::optional<Track> byFilePath(DbConnection& db, const QString& filePath) {
  return first(db.query("SELECT " QLM_TRACK_COLUMNS " FROM Track WHERE filePath = ? LIMIT 1", filePath));
}

bool anyWithFilePath(DbConnection& db, const QString& filePath) {
  Cursor cursor = db.query("SELECT 1 FROM Track WHERE filePath = ? LIMIT 1", filePath);
  return cursor.next();
}

void forEach(DbConnection& db, const std::function<void(Track&&, qint64)>& visit) {
  Cursor cursor = db.query("SELECT " QLM_TRACK_COLUMNS ", rowid FROM Track ORDER BY rowid");
  while (cursor.next()) visit(readTrack(cursor), cursor.integer(kRowIdColumn));
}

std::optional<std::pair<Track, qint64>> rowById(DbConnection& db, const QString& id) {
  Cursor cursor = db.query("SELECT " QLM_TRACK_COLUMNS ", rowid FROM Track WHERE id = ?", id);
  if (!cursor.next()) return std::nullopt;
  return std::pair{readTrack(cursor), cursor.integer(kRowIdColumn)};
}

void insert(DbConnection& db, const Track& t) {
  db.execute("INSERT INTO Track (" QLM_TRACK_COLUMNS ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", t.id,
             t.filePath, t.title, t.artist, t.album, t.genre, t.trackNumber, t.durationMs, t.sizeBytes,
             t.modifiedAt, t.addedAt, t.lastPlayedAt, t.lastPlayedProgress, t.playCount, t.isFavorite,
             t.favoriteOrder, t.isMissing, t.artworkId, t.searchText);
}

bool update(DbConnection& db, const Track& t) {
  db.execute(
      "UPDATE Track SET filePath = ?2, title = ?3, artist = ?4, album = ?5, genre = ?6, trackNumber = ?7, "
      "durationMs = ?8, sizeBytes = ?9, modifiedAt = ?10, addedAt = ?11, lastPlayedAt = ?12, "
      "lastPlayedProgress = ?13, playCount = ?14, isFavorite = ?15, favoriteOrder = ?16, isMissing = ?17, "
      "artworkId = ?18, searchText = ?19 WHERE id = ?1",
      t.id, t.filePath, t.title, t.artist, t.album, t.genre, t.trackNumber, t.durationMs, t.sizeBytes,
      t.modifiedAt, t.addedAt, t.lastPlayedAt, t.lastPlayedProgress, t.playCount, t.isFavorite,
      t.favoriteOrder, t.isMissing, t.artworkId, t.searchText);
  return db.changes() > 0;
}

void remove(DbConnection& db, const QString& id) { db.execute("DELETE FROM Track WHERE id = ?", id); }

}  // namespace qlm::track_queries
