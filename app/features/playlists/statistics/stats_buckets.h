#pragma once
// The calendar buckets of the listening statistics and the computation over them.
//
// `now` carries the time zone the buckets follow (the user's own, or a fixed one in tests): a
// day is a local calendar day even when a daylight-saving change makes it 23 or 25 hours long,
// and where a change skips local midnight the day starts at its first valid instant.

#include <QDateTime>
#include <QList>

#include "features/playlists/statistics/stats_types.h"

namespace qlm {

/// The n + 1 edges of the period's n buckets, oldest first, in now's time zone:
///  day    24 hours ending now (exact offsets from now, not whole hours);
///  week   the starts of the calendar days today - 6 .. tomorrow;
///  month  the starts of the calendar days today - 29 .. tomorrow;
///  year   the starts of the months this month - 11 .. next month.
QList<QDateTime> statsBucketEdges(StatsPeriod period, const QDateTime& now);

/// Sums the events and listens of the period into its buckets. A time belongs to the last bucket
/// whose edge is at or before it; times before the first edge or after now count nowhere.
/// One pass over the records; no edge is looked at more than log2(31) times per record.
StatsResult computeStats(const QList<EventRecord>& events, const QDateTime& now, StatsPeriod period,
                         const QList<PlayRecord>& records);

}  // namespace qlm
