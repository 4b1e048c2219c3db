#pragma once
// The SQL of PlayStat records. Call writes inside DbConnection::write; failures throw DbError.

#include <QList>
#include <optional>

#include "core/db/play_stat.h"

namespace qlm {

class DbConnection;

namespace play_stat_queries {

void insert(DbConnection& db, const PlayStat& stat);
/// The listens at or after `since` (Unix seconds), oldest first.
QList<PlayStat> playedSince(DbConnection& db, qint64 since);
QList<PlayStat> ofTrack(DbConnection& db, const QString& trackId);
std::optional<PlayStat> byId(DbConnection& db, const QString& id);

}  // namespace play_stat_queries
}  // namespace qlm
