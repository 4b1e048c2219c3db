/*
 * Describes the library's tables as data and brings an opened database to the current schema
 * version. The definitions are built once and then shared, with tableOf picking one by its record
 * type. prepareSchema compares the version kept in the file with kSchemaVersion and applies the
 * upgrade steps between the two.
 */
#include "core/db/schema.h"

#include <string_view>

#include "core/db/schema_upgrades.h"
#include "core/db/sqlite_connection.h"
#include "core/db/track.h"

namespace qlm {

namespace {

using K = ColumnKind;

// Each entry of QLM_TRACK_FIELDS becomes one column, its name turned into text by the macro, so a
// field added there appears here without another edit.
std::vector<ColumnDef> trackColumns() {
  return {
#define QLM_TRACK_COLUMN(name, type, initial, kind, defaultSql, indexed) \
  {#name, K::kind, defaultSql, indexed},
      QLM_TRACK_FIELDS(QLM_TRACK_COLUMN)
#undef QLM_TRACK_COLUMN
  };
}

// The tables have to stand in the order of the RecordType values, because tableOf uses the value
// as an index into this list.
std::vector<TableDef> buildTables() {
  return {
      {RecordType::Track, "Track", trackColumns()},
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
}

}  // namespace

bool ColumnDef::operator==(const ColumnDef& o) const {
  // Comparing through string_view compares the characters; comparing pointers would tell equal
  // texts apart by where they are stored.
  return std::string_view(name) == o.name && kind == o.kind && std::string_view(defaultSql) == o.defaultSql &&
         indexed == o.indexed;
}

bool TableDef::operator==(const TableDef& o) const {
  return type == o.type && std::string_view(name) == o.name && columns == o.columns;
}

const std::vector<TableDef>& libraryTables() {
  static const std::vector<TableDef> tables = buildTables();
  return tables;
}

const TableDef& tableOf(RecordType type) { return libraryTables()[int(type)]; }

int schemaVersion(DbConnection& connection) {
  // SQLite keeps this number in the file itself and starts a new database at 0, so a new file gets
  // every step whose toVersion is above 0.
  Cursor cursor = connection.query("PRAGMA user_version");
  return cursor.next() ? int(cursor.integer(0)) : 0;
}

void prepareSchema(DbConnection& connection) {
  connection.write(QStringLiteral("open the library"), [&] {
    const int version = schemaVersion(connection);
    // A file from a later schema is refused before a step can touch it.
    if (version > kSchemaVersion) throw NewerSchemaError(version, kSchemaVersion);
    if (version == kSchemaVersion) return;
    // Steps run in the order upgradeSteps lists them: a file at version 2 skips those leading to 1
    // and 2 and starts with the one to 3.
    for (const UpgradeStep& step : upgradeSteps())
      if (step.toVersion > version) step.apply(connection);
    connection.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
  });
}

}  // namespace qlm
