#include "core/db/library_event_queries.h"

#include "core/db/sqlite_connection.h"

namespace qlm::library_event_queries {

void insert(DbConnection& db, const LibraryEvent& e) {
  db.execute("INSERT INTO LibraryEvent (id, kind, at, \"count\") VALUES (?,?,?,?)", e.id, e.kind, e.at,
             e.count);
}

QList<LibraryEvent> since(DbConnection& db, qint64 since) {
  QList<LibraryEvent> events;
  Cursor cursor =
      db.query("SELECT id, kind, at, \"count\" FROM LibraryEvent WHERE at >= ? ORDER BY at, rowid", since);
  while (cursor.next())
    events.append(LibraryEvent{
        .id = cursor.text(0), .kind = cursor.text(1), .at = cursor.integer(2), .count = cursor.integer(3)});
  return events;
}

bool exists(DbConnection& db, const QString& id) {
  Cursor cursor = db.query("SELECT 1 FROM LibraryEvent WHERE id = ?", id);
  return cursor.next();
}

}  // namespace qlm::library_event_queries
