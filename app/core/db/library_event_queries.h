#pragma once
// The SQL of LibraryEvent records. Call writes inside DbConnection::write; failures throw DbError.

#include <QList>
#include <optional>

#include "core/db/library_event.h"

namespace qlm {

class DbConnection;

namespace library_event_queries {

void insert(DbConnection& db, const LibraryEvent& event);
/// The events at or after `since` (Unix seconds), oldest first.
QList<LibraryEvent> since(DbConnection& db, qint64 since);
std::optional<LibraryEvent> byId(DbConnection& db, const QString& id);
/// True when an event with this id exists (a restore's commit marker, for one).
bool exists(DbConnection& db, const QString& id);

}  // namespace library_event_queries
}  // namespace qlm
