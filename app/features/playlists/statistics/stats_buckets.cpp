/*
 * Divides a period that ends now into buckets and adds up the events and listens in each. The
 * edges are worked out in the time zone of `now` and then compared as Unix seconds; n buckets take
 * n + 1 edges. Records are first placed into the series, and the totals of the period are then
 * summed from those, while sets of track ids count each track once for the averages.
 */
#include "features/playlists/statistics/stats_buckets.h"

#include <QSet>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <vector>

namespace qlm {

namespace {

// The start of `day` in `zone`: midnight, or the first valid instant when a change skips it.
QDateTime startOf(QDate day, const QDateTime& now) { return day.startOfDay(now.timeZone()); }

QList<QDateTime> dayStarts(const QDateTime& now, int daysBack) {
  const QDate today = now.date();
  QList<QDateTime> edges;
  // Runs to tomorrow's start, which closes today's bucket: 6 days back gives 8 edges and so 7
  // buckets.
  for (int k = -daysBack; k <= 1; ++k) edges.append(startOf(today.addDays(k), now));
  return edges;
}

class Buckets {
 public:
  Buckets(const QList<QDateTime>& edges, const QDateTime& now) : nowSecs_(now.toSecsSinceEpoch()) {
    for (const QDateTime& edge : edges) edges_.push_back(edge.toSecsSinceEpoch());
  }

  int count() const { return int(edges_.size()) - 1; }

  /// The bucket of `t` (Unix seconds), or -1.
  int of(qint64 t) const {
    // Times after now are refused even where the last bucket reaches further, as today's does up
    // to midnight.
    if (edges_.empty() || t < edges_.front() || t > nowSecs_) return -1;
    // The closing edge stays out of the search, so a time equal to it still falls into the last
    // bucket. With edges 0, 100, 200 and 300, the time 100 gives 2 - 1 = 1, the bucket it starts,
    // and 300 gives 3 - 1 = 2.
    const auto last = edges_.begin() + count();
    return int(std::upper_bound(edges_.begin(), last, t) - edges_.begin()) - 1;
  }

 private:
  std::vector<qint64> edges_;
  qint64 nowSecs_;
};

}  // namespace

QList<QDateTime> statsBucketEdges(StatsPeriod period, const QDateTime& now) {
  switch (period) {
    case StatsPeriod::day: {
      // These are 24 rolling hours, not clock hours: at 15:20 the buckets start at 20 past, and
      // the closing edge is now itself.
      const QDateTime start = now.addSecs(-86400);
      QList<QDateTime> edges;
      for (int i = 0; i <= 24; ++i) edges.append(start.addSecs(i * 3600));
      return edges;
    }
    case StatsPeriod::week:
      return dayStarts(now, 6);
    case StatsPeriod::month:
      return dayStarts(now, 29);
    case StatsPeriod::year: {
      // Counting from the first of the month keeps addMonths() from shortening a date such as the
      // 31st. In March the 13 edges run from 1 April of last year to 1 April of this one, which
      // makes 12 buckets.
      const QDate firstOfMonth(now.date().year(), now.date().month(), 1);
      QList<QDateTime> edges;
      for (int k = -11; k <= 1; ++k) edges.append(startOf(firstOfMonth.addMonths(k), now));
      return edges;
    }
  }
  return {};
}

StatsResult computeStats(const QList<EventRecord>& events, const QDateTime& now, StatsPeriod period,
                         const QList<PlayRecord>& records) {
  const QList<QDateTime> edges = statsBucketEdges(period, now);
  const Buckets buckets(edges, now);
  const int n = buckets.count();

  StatsResult result;
  result.bucketStarts = edges.mid(0, n);
  result.importedSeries.fill(0, n);
  result.removedSeries.fill(0, n);
  result.totalSeries.fill(0, n);
  result.averageSeries.fill(0, n);

  for (const EventRecord& event : events) {
    const int j = buckets.of(event.at);
    if (j < 0) continue;
    if (event.kind == u"import")
      result.importedSeries[j] += double(event.count);
    else if (event.kind == u"remove")
      result.removedSeries[j] += double(event.count);
  }

  // With no edges count() is -1, which would turn into a huge size here if it were not raised to
  // 0.
  std::vector<QSet<QString>> bucketTracks(std::max(n, 0));
  QSet<QString> periodTracks;
  for (const PlayRecord& record : records) {
    const int j = buckets.of(record.playedAt);
    if (j < 0) continue;
    result.totalSeries[j] += record.playedSec;
    bucketTracks[j].insert(record.trackId);
    periodTracks.insert(record.trackId);
  }

  double imported = 0;
  double removed = 0;
  for (int j = 0; j < n; ++j) {
    imported += result.importedSeries[j];
    removed += result.removedSeries[j];
    result.totalSeconds += result.totalSeries[j];
    if (!bucketTracks[j].isEmpty())
      result.averageSeries[j] = result.totalSeries[j] / double(bucketTracks[j].size());
  }
  result.imported = qint64(std::llround(imported));
  result.removed = qint64(std::llround(removed));
  // Divides by the distinct tracks of the whole period, so this is not the mean of the bucket
  // averages: one track heard for 60 seconds in each of two buckets averages 60 in both, but 120
  // over the period.
  if (!periodTracks.isEmpty()) result.averageSeconds = result.totalSeconds / double(periodTracks.size());
  return result;
}

}  // namespace qlm
