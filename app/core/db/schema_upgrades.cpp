/*
 * Builds or completes the library's tables from a frozen description of schema version 4.
 * upgradeSteps() hands out the list of steps, and its one step, upgradeToVersion4(), runs
 * completeTable() on the tables in turn. That reads which columns the file already has, creates
 * the table or adds what it lacks, then adds the indexes. No transaction is opened and no version
 * number set here, so both are left to whoever runs the step.
 */
#include "core/db/schema_upgrades.h"

#include <QSet>
#include <QStringList>

#include "core/db/schema.h"
#include "core/db/sqlite_connection.h"

namespace qlm {

namespace {

using K = ColumnKind;

// The schema of version 4 as it was released, frozen: a later change of the live schema
// (schema.cpp) must come with a step of its own and cannot change what this step does.
const std::vector<TableDef>& version4Tables() {
  // `id` must stay in front: completeTable() makes the first column the primary key.
  static const std::vector<TableDef> tables = {
      {RecordType::Track,
       "Track",
       {{"id", K::Text, "''"},
        {"filePath", K::Text, "''", true},
        {"title", K::Text, "'Unknown'"},
        {"artist", K::Text, "'Unknown'"},
        {"album", K::Text, "'Unknown'"},
        {"genre", K::Text, "'Unknown'"},
        {"trackNumber", K::Integer, "0"},
        {"durationMs", K::Integer, "0"},
        {"sizeBytes", K::Integer, "0"},
        {"modifiedAt", K::Integer, "0"},
        {"addedAt", K::Integer, "0", true},
        {"lastPlayedAt", K::Integer, "0", true},
        {"lastPlayedProgress", K::Real, "0.0"},
        {"playCount", K::Integer, "0", true},
        {"isFavorite", K::Flag, "0"},
        {"favoriteOrder", K::Integer, "0"},
        {"isMissing", K::Flag, "0"},
        {"artworkId", K::Text, "''"},
        {"searchText", K::Text, "''"}}},
      {RecordType::Playlist,
       "Playlist",
       {{"id", K::Text, "''"},
        {"name", K::Text, "''"},
        {"createdAt", K::Integer, "0"},
        {"isEditable", K::Flag, "1"}}},
      {RecordType::PlaylistEntry,
       "PlaylistEntry",
       {{"id", K::Text, "''"},
        {"playlistId", K::Text, "''", true},
        {"trackId", K::Text, "''", true},
        {"sortOrder", K::Integer, "0"}}},
      {RecordType::PlayStat,
       "PlayStat",
       {{"id", K::Text, "''"},
        {"trackId", K::Text, "''", true},
        {"playedAt", K::Integer, "0"},
        {"startSec", K::Real, "0.0"},
        {"endSec", K::Real, "0.0"},
        {"playedSec", K::Real, "0.0"}}},
      {RecordType::LibraryEvent,
       "LibraryEvent",
       {{"id", K::Text, "''"},
        {"kind", K::Text, "''"},
        {"at", K::Integer, "0", true},
        {"count", K::Integer, "0"}}},
  };
  return tables;
}

// Gives for example `"title" TEXT NOT NULL DEFAULT 'Unknown'`, or `"id" TEXT NOT NULL PRIMARY KEY`
// for the key, whose defaultSql goes unused. The default matters when a column is added later:
// SQLite refuses to add a NOT NULL column without one.
QString columnSql(const ColumnDef& column, bool primaryKey) {
  const char* type = column.kind == ColumnKind::Text   ? "TEXT"
                     : column.kind == ColumnKind::Real ? "REAL"
                                                       : "INTEGER";
  QString sql = QStringLiteral("\"%1\" %2 NOT NULL").arg(QLatin1String(column.name), QLatin1String(type));
  if (primaryKey) return sql + QStringLiteral(" PRIMARY KEY");
  return sql + QStringLiteral(" DEFAULT ") + QLatin1String(column.defaultSql);
}

QSet<QString> existingColumns(DbConnection& connection, const TableDef& table) {
  QSet<QString> names;
  // A table that does not exist gives no rows here, so an empty set tells completeTable() to
  // create it.
  Cursor cursor = connection.query("SELECT name FROM pragma_table_info(?)", QString::fromLatin1(table.name));
  while (cursor.next()) names.insert(cursor.text(0));
  return names;
}

void completeTable(DbConnection& connection, const TableDef& table) {
  const QSet<QString> existing = existingColumns(connection, table);
  if (existing.isEmpty()) {
    QStringList columns;
    // The loop variable must be a reference: the key is recognised by its address in the vector,
    // which a copy would not have.
    for (const ColumnDef& column : table.columns)
      columns << columnSql(column, &column == &table.columns.front());
    connection.exec(
        QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(QLatin1String(table.name), columns.join(", ")));
  } else {
    // Passes false for the key, since SQLite cannot add a PRIMARY KEY column to an existing table.
    // Columns that the description lacks are left alone.
    for (const ColumnDef& column : table.columns)
      if (!existing.contains(QLatin1String(column.name)))
        connection.exec(QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN %2")
                            .arg(QLatin1String(table.name), columnSql(column, false)));
  }
  // Comes after both branches because an index needs its column to exist. The name joins table and
  // column, as in `Track_filePath`.
  for (const ColumnDef& column : table.columns)
    if (column.indexed)
      connection.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS \"%1_%2\" ON \"%1\" (\"%2\")")
                          .arg(QLatin1String(table.name), QLatin1String(column.name)));
}

}  // namespace

const std::vector<UpgradeStep>& upgradeSteps() {
  // UpgradeStep holds its schema by reference, which stays valid because version4Tables() returns
  // a static.
  static const std::vector<UpgradeStep> steps = {{4, upgradeToVersion4, version4Tables()}};
  return steps;
}

void upgradeToVersion4(DbConnection& connection) {
  for (const TableDef& table : version4Tables()) completeTable(connection, table);
}

}  // namespace qlm
