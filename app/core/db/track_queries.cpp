#include "core/db/track_queries.h"

#include <sqlite3.h>

#include <limits>

#include "core/db/sqlite_connection.h"

namespace qlm::track_queries {

namespace {

#define QLM_TRACK_COLUMNS                                                                                \
  "id, filePath, title, artist, album, genre, trackNumber, durationMs, sizeBytes, modifiedAt, addedAt, " \
  "lastPlayedAt, lastPlayedProgress, playCount, isFavorite, favoriteOrder, isMissing, artworkId, searchText"

constexpr int kRowIdColumn = 19;

// Reads the columns straight from the statement: loading the cache reads 100 000 rows.
std::string_view bytesOf(sqlite3_stmt* s, int column) {
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return data ? std::string_view(data, size_t(sqlite3_column_bytes(s, column))) : std::string_view();
}

QString textOf(sqlite3_stmt* s, int column) {
  const std::string_view bytes = bytesOf(s, column);
  return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

Track readTrack(Cursor& c) {
  sqlite3_stmt* s = c.statement().handle();
  return Track{.id = textOf(s, 0),
               .filePath = textOf(s, 1),
               .title = textOf(s, 2),
               .artist = textOf(s, 3),
               .album = textOf(s, 4),
               .genre = textOf(s, 5),
               .trackNumber = sqlite3_column_int64(s, 6),
               .durationMs = sqlite3_column_int64(s, 7),
               .sizeBytes = sqlite3_column_int64(s, 8),
               .modifiedAt = sqlite3_column_int64(s, 9),
               .addedAt = sqlite3_column_int64(s, 10),
               .lastPlayedAt = sqlite3_column_int64(s, 11),
               .lastPlayedProgress = sqlite3_column_double(s, 12),
               .playCount = sqlite3_column_int64(s, 13),
               .isFavorite = sqlite3_column_int64(s, 14) != 0,
               .favoriteOrder = sqlite3_column_int64(s, 15),
               .isMissing = sqlite3_column_int64(s, 16) != 0,
               .artworkId = textOf(s, 17),
               .searchText = textOf(s, 18)};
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

RowSpan rowSpan(DbConnection& db) {
  Cursor cursor = db.query("SELECT count(*), ifnull(min(rowid), 0), ifnull(max(rowid), 0) FROM Track");
  if (!cursor.next()) return {};
  return RowSpan{.count = cursor.integer(0), .firstRow = cursor.integer(1), .lastRow = cursor.integer(2)};
}

void forEach(DbConnection& db, const std::function<void(Track&&, qint64)>& visit) {
  forEachInRows(db, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), visit);
}

void forEachInRows(DbConnection& db, qint64 firstRow, qint64 lastRow,
                   const std::function<void(Track&&, qint64)>& visit) {
  Cursor cursor =
      db.query("SELECT " QLM_TRACK_COLUMNS ", rowid FROM Track WHERE rowid BETWEEN ? AND ? ORDER BY rowid",
               firstRow, lastRow);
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
