#include "core/db/schema.h"

#include "core/db/schema_upgrades.h"
#include "core/db/sqlite_connection.h"

namespace qlm {

namespace {

using K = ColumnKind;

std::vector<TableDef> buildTables() {
  return {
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
}

}  // namespace

const std::vector<TableDef>& libraryTables() {
  static const std::vector<TableDef> tables = buildTables();
  return tables;
}

const TableDef& tableOf(RecordType type) { return libraryTables()[int(type)]; }

int schemaVersion(DbConnection& connection) {
  Cursor cursor = connection.query("PRAGMA user_version");
  return cursor.next() ? int(cursor.integer(0)) : 0;
}

void prepareSchema(DbConnection& connection) {
  connection.write(QStringLiteral("open the library"), [&] {
    const int version = schemaVersion(connection);
    if (version > kSchemaVersion) throw NewerSchemaError(version, kSchemaVersion);
    if (version == kSchemaVersion) return;
    for (const UpgradeStep& step : upgradeSteps())
      if (step.toVersion > version) step.apply(connection);
    connection.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
  });
}

}  // namespace qlm
