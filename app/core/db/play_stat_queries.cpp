/*
 * Stores listens in the PlayStat table and reads them back. The three reads select the same six
 * columns in the same order and hand their cursor to readAll, which picks values by position. A
 * column that is added or moved has to change in each SELECT and in readAll together.
 */
#include "core/db/play_stat_queries.h"

#include "core/db/sqlite_connection.h"

namespace qlm::play_stat_queries {

namespace {

QList<PlayStat> readAll(Cursor cursor) {
  QList<PlayStat> stats;
  while (cursor.next())
    stats.append(PlayStat{.id = cursor.text(0),
                          .trackId = cursor.text(1),
                          .playedAt = cursor.integer(2),
                          .startSec = cursor.real(3),
                          .endSec = cursor.real(4),
                          .playedSec = cursor.real(5)});
  return stats;
}

}  // namespace

void insert(DbConnection& db, const PlayStat& s) {
  db.execute("INSERT INTO PlayStat (id, trackId, playedAt, startSec, endSec, playedSec) VALUES (?,?,?,?,?,?)",
             s.id, s.trackId, s.playedAt, s.startSec, s.endSec, s.playedSec);
}

QList<PlayStat> playedSince(DbConnection& db, qint64 since) {
  // Times are whole seconds, so two listens can share one; rowid then decides, which keeps their
  // order the same from call to call.
  return readAll(
      db.query("SELECT id, trackId, playedAt, startSec, endSec, playedSec FROM PlayStat WHERE playedAt >= ? "
               "ORDER BY playedAt, rowid",
               since));
}

QList<PlayStat> ofTrack(DbConnection& db, const QString& trackId) {
  return readAll(
      db.query("SELECT id, trackId, playedAt, startSec, endSec, playedSec FROM PlayStat WHERE trackId = ? "
               "ORDER BY playedAt, rowid",
               trackId));
}

std::optional<PlayStat> byId(DbConnection& db, const QString& id) {
  QList<PlayStat> found = readAll(
      db.query("SELECT id, trackId, playedAt, startSec, endSec, playedSec FROM PlayStat WHERE id = ?", id));
  // The id is the primary key, so the list holds one record at most, and an unknown id gives an
  // empty list.
  if (found.isEmpty()) return std::nullopt;
  return found.takeFirst();
}

}  // namespace qlm::play_stat_queries
