#pragma once
// The library file's schema: one table per record type, named after it, with the record's
// properties as columns in their order, `id` the text primary key. PRAGMA user_version holds the
// schema version; opening brings an older file up to it (schema_upgrades.h) and refuses a newer
// one. The tables are described once here; the upgrades, the change triggers and the record
// queries are generated from or checked against this description.

#include <vector>

#include "core/db/library_changes.h"

namespace qlm {

class DbConnection;

inline constexpr int kSchemaVersion = 4;

enum class ColumnKind { Text, Integer, Real, Flag };

struct ColumnDef {
  const char* name;
  ColumnKind kind;
  const char* defaultSql;  ///< SQL literal of the default
  bool indexed = false;

  bool operator==(const ColumnDef& other) const;
};

struct TableDef {
  RecordType type;
  const char* name;
  std::vector<ColumnDef> columns;  ///< `id` first

  bool operator==(const TableDef& other) const;
};

/// The five tables in the order Track, Playlist, PlaylistEntry, PlayStat, LibraryEvent.
const std::vector<TableDef>& libraryTables();
const TableDef& tableOf(RecordType type);

int schemaVersion(DbConnection& connection);
/// Brings the file to kSchemaVersion in one transaction. Throws NewerSchemaError (file left as it
/// is) for a newer version, DbError for a failure.
void prepareSchema(DbConnection& connection);

}  // namespace qlm
