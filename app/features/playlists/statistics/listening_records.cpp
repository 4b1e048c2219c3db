/*
 * Makes the two live record lists by giving the shared list template its record type, the cut-off
 * and two readers: one for all rows since a time, one for a single id. Small converters reduce a
 * stored record to its id, its time and the view that is kept in memory.
 */
#include "features/playlists/statistics/listening_records.h"

#include "core/db/library_event_queries.h"
#include "core/db/play_stat_queries.h"

namespace qlm {

namespace {

// The time is given twice: as the row's own time, which is checked against the cut-off when a
// record is read again, and inside the view for the computations.
PlayRecords::Row playRow(const PlayStat& stat) {
  return {stat.id, stat.playedAt, PlayRecord{stat.playedAt, stat.trackId, stat.playedSec}};
}

LibraryEventRecords::Row eventRow(const LibraryEvent& event) {
  return {event.id, event.at, EventRecord{event.at, event.kind, event.count}};
}

// `Row` appears only in the return type and cannot be deduced, so callers name it; the other two
// types follow from the arguments.
template <class Row, class Stored, class Convert>
QList<Row> rowsOf(const QList<Stored>& stored, Convert convert) {
  QList<Row> rows;
  rows.reserve(stored.size());
  for (const Stored& s : stored) rows.append(convert(s));
  return rows;
}

}  // namespace

std::shared_ptr<PlayRecords> makePlayRecords(LibraryDatabase& db, qint64 cutoff) {
  return std::make_shared<PlayRecords>(
      db, RecordType::PlayStat, cutoff,
      [](DbConnection& c, qint64 since) {
        return rowsOf<PlayRecords::Row>(play_stat_queries::playedSince(c, since), playRow);
      },
      [](DbConnection& c, const QString& id) -> std::optional<PlayRecords::Row> {
        if (auto stat = play_stat_queries::byId(c, id)) return playRow(*stat);
        // An empty result tells the list that the record is gone, and it drops the id.
        return std::nullopt;
      });
}

std::shared_ptr<LibraryEventRecords> makeLibraryEventRecords(LibraryDatabase& db, qint64 cutoff) {
  return std::make_shared<LibraryEventRecords>(
      db, RecordType::LibraryEvent, cutoff,
      [](DbConnection& c, qint64 since) {
        return rowsOf<LibraryEventRecords::Row>(library_event_queries::since(c, since), eventRow);
      },
      [](DbConnection& c, const QString& id) -> std::optional<LibraryEventRecords::Row> {
        if (auto event = library_event_queries::byId(c, id)) return eventRow(*event);
        return std::nullopt;
      });
}

}  // namespace qlm
