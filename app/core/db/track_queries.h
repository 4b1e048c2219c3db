#pragma once
// The SQL of Track records, for every writer of the library file (the repositories, the import,
// the restore) and for the track cache. Call writes inside DbConnection::write; all functions
// throw DbError.

#include <QString>
#include <functional>
#include <optional>

#include "core/db/track.h"

namespace qlm {

class DbConnection;

namespace track_queries {

std::optional<Track> byId(DbConnection& db, const QString& id);
/// The track with exactly this stored path (paths compare exactly: Linux names are case-sensitive).
std::optional<Track> byFilePath(DbConnection& db, const QString& filePath);
bool anyWithFilePath(DbConnection& db, const QString& filePath);

/// How many tracks there are and the range of their row numbers.
struct RowSpan {
  qint64 count = 0;
  qint64 firstRow = 0;
  qint64 lastRow = 0;
};
RowSpan rowSpan(DbConnection& db);
/// Every track in insertion order, with its row number (the tie-break of sorted lists).
void forEach(DbConnection& db, const std::function<void(Track&&, qint64 rowId)>& visit);
/// The same for the tracks whose row numbers lie in firstRow..lastRow.
void forEachInRows(DbConnection& db, qint64 firstRow, qint64 lastRow,
                   const std::function<void(Track&&, qint64 rowId)>& visit);
/// Row number and track of one id, for the cache.
std::optional<std::pair<Track, qint64>> rowById(DbConnection& db, const QString& id);

/// Adds a track; a taken id fails with SQLITE_CONSTRAINT.
void insert(DbConnection& db, const Track& track);
/// Writes every field of the track with `track.id`; false when there is none.
bool update(DbConnection& db, const Track& track);
void remove(DbConnection& db, const QString& id);

}  // namespace track_queries
}  // namespace qlm
