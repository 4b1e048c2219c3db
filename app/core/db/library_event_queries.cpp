/*
 * Stores and reads rows of the LibraryEvent table. The queries that return events share readAll,
 * which takes columns by position, so their SELECT lists must keep the order id, kind, at, count.
 */
#include "core/db/library_event_queries.h"

#include "core/db/sqlite_connection.h"

namespace qlm::library_event_queries {

void insert(DbConnection& db, const LibraryEvent& e) {
  db.execute("INSERT INTO LibraryEvent (id, kind, at, \"count\") VALUES (?,?,?,?)", e.id, e.kind, e.at,
             e.count);
}

namespace {

QList<LibraryEvent> readAll(Cursor cursor) {
  QList<LibraryEvent> events;
  while (cursor.next())
    events.append(LibraryEvent{
        .id = cursor.text(0), .kind = cursor.text(1), .at = cursor.integer(2), .count = cursor.integer(3)});
  return events;
}

}  // namespace

QList<LibraryEvent> since(DbConnection& db, qint64 since) {
  // Events of the same second are ordered by rowid, so ties do not come back in an arbitrary
  // order.
  return readAll(
      db.query("SELECT id, kind, at, \"count\" FROM LibraryEvent WHERE at >= ? ORDER BY at, rowid", since));
}

std::optional<LibraryEvent> byId(DbConnection& db, const QString& id) {
  QList<LibraryEvent> found =
      readAll(db.query("SELECT id, kind, at, \"count\" FROM LibraryEvent WHERE id = ?", id));
  if (found.isEmpty()) return std::nullopt;
  return found.takeFirst();
}

bool exists(DbConnection& db, const QString& id) {
  // One step answers the question: a row means the id is there, and no event is built.
  Cursor cursor = db.query("SELECT 1 FROM LibraryEvent WHERE id = ?", id);
  return cursor.next();
}

}  // namespace qlm::library_event_queries
