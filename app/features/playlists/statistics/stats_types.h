#pragma once
// The values of the listening statistics: what one listen and one change of the library's size
// contribute, the periods and metrics the statistics screen offers, and the outcome of one
// computation over a period's calendar buckets. Plain immutable values.

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace qlm {

/// One recorded listen: when (whole Unix seconds), of which track, and how many seconds.
struct PlayRecord {
  qint64 playedAt = 0;
  QString trackId;
  double playedSec = 0;
  bool operator==(const PlayRecord&) const = default;
};

/// One change of the library's size: when, "import" or "remove", and how many tracks.
struct EventRecord {
  qint64 at = 0;
  QString kind;
  qint64 count = 0;
  bool operator==(const EventRecord&) const = default;
};

/// 24 hours, 7 days, 30 days or 12 months before now.
enum class StatsPeriod { day, week, month, year };
enum class StatsMetric { imported, removed, average, total };
/// The unit of a charted duration; imports and removals have none.
enum class StatsUnit { hours, minutes, seconds };

struct StatsResult {
  QList<QDateTime> bucketStarts;  ///< the start of each bucket in local time, oldest first
  qint64 imported = 0;            ///< tracks imported in the period
  qint64 removed = 0;             ///< tracks removed in the period
  double totalSeconds = 0;        ///< seconds listened in the period
  double averageSeconds = 0;      ///< seconds listened per distinct track listened to; 0 when none
  QList<double> importedSeries;
  QList<double> removedSeries;
  QList<double> totalSeries;    ///< seconds listened per bucket
  QList<double> averageSeries;  ///< seconds per distinct track of each bucket; 0 when none

  /// The unit a metric is charted in: none for counts, else chosen from the period's value.
  std::optional<StatsUnit> unitOf(StatsMetric metric) const;
  /// The per-bucket values to chart for `metric`, durations divided by their unit.
  QList<double> series(StatsMetric metric) const;
};

}  // namespace qlm
