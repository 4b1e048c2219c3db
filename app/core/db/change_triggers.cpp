/*
 * Builds three temporary triggers for each library table, which pass the record type, the id and a
 * listed-field flag to the SQL function qlm_changed. That function must be registered on the
 * connection before a write fires them. The compared columns come from the table definitions, so a
 * column added there is watched too.
 */
#include "core/db/change_triggers.h"

#include <QStringList>

#include "core/db/schema.h"
#include "core/db/sqlite_connection.h"
#include "core/db/track_fields.h"

namespace qlm {

namespace {

QString anyDiffers(const TableDef& table, bool onlyListed) {
  QStringList terms;
  for (const ColumnDef& column : table.columns) {
    if (onlyListed && table.type == RecordType::Track && !isListedTrackField(column.name)) continue;
    // IS NOT treats NULL as a value: NULL to 'a' is a difference and NULL to NULL is none, where
    // <> would yield NULL for both.
    terms << QStringLiteral("OLD.\"%1\" IS NOT NEW.\"%1\"").arg(QLatin1String(column.name));
  }
  return terms.join(QStringLiteral(" OR "));
}

void installFor(DbConnection& connection, const TableDef& table) {
  const QString name = QLatin1String(table.name);
  const int type = int(table.type);
  // arg fills the lowest markers left, so the type takes %1 here and the later calls fill %2 and
  // %3.
  const QString note = QStringLiteral("SELECT qlm_changed(%1, %2, %3);").arg(type);
  connection.exec(
      QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS \"qlm_%1_insert\" AFTER INSERT ON main.\"%1\" "
                     "BEGIN %2 END")
          .arg(name, note.arg(QStringLiteral("NEW.id"), QStringLiteral("1"))));
  connection.exec(
      QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS \"qlm_%1_delete\" AFTER DELETE ON main.\"%1\" "
                     "BEGIN %2 END")
          .arg(name, note.arg(QStringLiteral("OLD.id"), QStringLiteral("1"))));
  // An id that changes is reported under both ids: the old one left, the new one arrived.
  const QString listed = QStringLiteral("(%1)").arg(anyDiffers(table, true));
  // CASE without ELSE skips the second report while the id stands.
  connection.exec(
      QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS \"qlm_%1_update\" AFTER UPDATE ON main.\"%1\" "
                     "WHEN %2 BEGIN %3 SELECT CASE WHEN OLD.id IS NOT NEW.id THEN %4 END; END")
          .arg(name, anyDiffers(table, false), note.arg(QStringLiteral("NEW.id"), listed),
               QStringLiteral("qlm_changed(%1, OLD.id, 1)").arg(type)));
}

}  // namespace

void installChangeTriggers(DbConnection& connection) {
  for (const TableDef& table : libraryTables()) installFor(connection, table);
}

}  // namespace qlm
