/*
 * Derives the Track SQL and the row decoding from one macro field list, so that the SELECT lists,
 * the parameters and readTrack agree on the column order. Reads run a statement and turn its
 * current row into a Track; writes of a whole Track unpack its fields into the statement's
 * parameters. Bulk reads also pass a text pool to readTrack, while reads of one row go without it.
 * The connection comes from the caller, and the writes here open no transaction.
 */
#include "core/db/track_queries.h"

#include <sqlite3.h>

#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "core/db/shared_texts.h"
#include "core/db/sqlite_connection.h"

namespace qlm::track_queries {

namespace {

// The SQL of every track column, built once from the field list in column order.
struct TrackSql {
  std::string columns;  // "id, filePath, ..."
  std::string insert;
  std::string update;  // by position: ?1 is the id
  std::string byId, byFilePath, inRows, rowById;
};

// C++ initialises a local static under a lock, so several readers may make the first call at once.
const TrackSql& sql() {
  static const TrackSql built = [] {
    std::vector<std::string> names;
#define QLM_TRACK_NAME(name, ...) names.push_back(#name);
    QLM_TRACK_FIELDS(QLM_TRACK_NAME)
#undef QLM_TRACK_NAME
    TrackSql s;
    std::string marks, assignments;
    for (size_t i = 0; i < names.size(); ++i) {
      s.columns += (i ? ", " : "") + names[i];
      marks += i ? ",?" : "?";
      // Parameter numbers start at 1 and index 0 is the id, so filePath at index 1 becomes
      // "filePath = ?2", with no comma before it. This lets update bind the same field tuple as
      // insert, the id landing in the WHERE clause.
      if (i > 0) assignments += (i > 1 ? ", " : "") + names[i] + " = ?" + std::to_string(i + 1);
    }
    s.insert = "INSERT INTO Track (" + s.columns + ") VALUES (" + marks + ")";
    s.update = "UPDATE Track SET " + assignments + " WHERE id = ?1";
    s.byId = "SELECT " + s.columns + " FROM Track WHERE id = ?";
    s.byFilePath = "SELECT " + s.columns + " FROM Track WHERE filePath = ? LIMIT 1";
    s.inRows = "SELECT " + s.columns + ", rowid FROM Track WHERE rowid BETWEEN ? AND ? ORDER BY rowid";
    s.rowById = "SELECT " + s.columns + ", rowid FROM Track WHERE id = ?";
    return s;
  }();
  return built;
}

// The row number follows the fields.
constexpr int kRowIdColumn = [] {
  // With n fields in columns 0 to n-1, the count is itself the index of the rowid that inRows and
  // rowById select last.
  int count = 0;
#define QLM_TRACK_COUNT(...) ++count;
  QLM_TRACK_FIELDS(QLM_TRACK_COUNT)
#undef QLM_TRACK_COUNT
  return count;
}();

// Reads the columns straight from the statement: loading the cache reads 100 000 rows.
std::string_view bytesOf(sqlite3_stmt* s, int column) {
  // The text call must come before the byte count: it converts the value to UTF-8, and the count
  // then gives the length of that form. SQL NULL gives a null pointer and so an empty view. The
  // view points into SQLite's memory and must not be used after the statement's next step.
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return data ? std::string_view(data, size_t(sqlite3_column_bytes(s, column))) : std::string_view();
}

// The fields that many tracks share a value of, read through a pool when loading many rows.
constexpr bool isSharedField(std::string_view name) {
  return name == "artist" || name == "album" || name == "genre" || name == "artworkId";
}

void readColumn(sqlite3_stmt* s, int column, QString& field, SharedTexts* texts) {
  const std::string_view bytes = bytesOf(s, column);
  field = texts ? texts->text(bytes) : QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}
void readColumn(sqlite3_stmt* s, int column, qint64& field, SharedTexts*) {
  field = sqlite3_column_int64(s, column);
}
void readColumn(sqlite3_stmt* s, int column, double& field, SharedTexts*) {
  field = sqlite3_column_double(s, column);
}
void readColumn(sqlite3_stmt* s, int column, bool& field, SharedTexts*) {
  field = sqlite3_column_int64(s, column) != 0;
}

// `texts`, when given, shares the values of the shared fields between the rows read with it.
Track readTrack(Cursor& c, SharedTexts* texts = nullptr) {
  sqlite3_stmt* s = c.statement().handle();
  Track track;
  int column = 0;
#define QLM_TRACK_READ(name, ...) readColumn(s, column++, track.name, isSharedField(#name) ? texts : nullptr);
  QLM_TRACK_FIELDS(QLM_TRACK_READ)
#undef QLM_TRACK_READ
  return track;
}

// Every field of `t`, in column order, for the statement's parameters.
auto fieldsOf(const Track& t) {
#define QLM_TRACK_TIE(name, ...) std::tie(t.name),
  // Each macro use leaves a trailing comma, which the empty tuple closes. The tuple holds
  // references into `t`, so `t` must outlive it.
  return std::tuple_cat(QLM_TRACK_FIELDS(QLM_TRACK_TIE) std::tuple<>());
#undef QLM_TRACK_TIE
}

std::optional<Track> first(Cursor cursor) {
  if (!cursor.next()) return std::nullopt;
  return readTrack(cursor);
}

}  // namespace

std::optional<Track> byId(DbConnection& db, const QString& id) {
  return first(db.query(sql().byId.c_str(), id));
}

std::optional<Track> byFilePath(DbConnection& db, const QString& filePath) {
  return first(db.query(sql().byFilePath.c_str(), filePath));
}

bool anyWithFilePath(DbConnection& db, const QString& filePath) {
  Cursor cursor = db.query("SELECT 1 FROM Track WHERE filePath = ? LIMIT 1", filePath);
  return cursor.next();
}

RowSpan rowSpan(DbConnection& db) {
  // On an empty table min and max are NULL; ifnull makes them 0, so the span is all zeros.
  Cursor cursor = db.query("SELECT count(*), ifnull(min(rowid), 0), ifnull(max(rowid), 0) FROM Track");
  if (!cursor.next()) return {};
  return RowSpan{.count = cursor.integer(0), .firstRow = cursor.integer(1), .lastRow = cursor.integer(2)};
}

void forEach(DbConnection& db, const std::function<void(Track&&, qint64)>& visit) {
  forEachInRows(db, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), visit);
}

void forEachInRows(DbConnection& db, qint64 firstRow, qint64 lastRow,
                   const std::function<void(Track&&, qint64)>& visit) {
  Cursor cursor = db.query(sql().inRows.c_str(), firstRow, lastRow);
  // The pool lives for one call, so readers on different threads each have their own.
  SharedTexts texts;
  while (cursor.next()) visit(readTrack(cursor, &texts), cursor.integer(kRowIdColumn));
}

std::optional<std::pair<Track, qint64>> rowById(DbConnection& db, const QString& id) {
  Cursor cursor = db.query(sql().rowById.c_str(), id);
  if (!cursor.next()) return std::nullopt;
  return std::pair{readTrack(cursor), cursor.integer(kRowIdColumn)};
}

void insert(DbConnection& db, const Track& t) {
  std::apply([&](const auto&... fields) { db.execute(sql().insert.c_str(), fields...); }, fieldsOf(t));
}

bool update(DbConnection& db, const Track& t) {
  std::apply([&](const auto&... fields) { db.execute(sql().update.c_str(), fields...); }, fieldsOf(t));
  // SQLite counts a matched row even when no value differs, so false means that no row has this
  // id.
  return db.changes() > 0;
}

void remove(DbConnection& db, const QString& id) { db.execute("DELETE FROM Track WHERE id = ?", id); }

}  // namespace qlm::track_queries
