/*
 * Chooses the unit for a metric and scales its series to match. The unit comes from the value of
 * the whole period, not from single buckets, so all points of a chart share one scale: with a
 * total of 7200 s, a bucket of 1800 s becomes 0.5 hours.
 */
#include "features/playlists/statistics/stats_types.h"

namespace qlm {

namespace {

StatsUnit unitForSeconds(double seconds) {
  // The limits are exclusive: exactly 3600 s is still charted in minutes, exactly 60 s in seconds.
  if (seconds > 3600) return StatsUnit::hours;
  if (seconds > 60) return StatsUnit::minutes;
  return StatsUnit::seconds;
}

double secondsPer(StatsUnit unit) {
  switch (unit) {
    case StatsUnit::hours:
      return 3600;
    case StatsUnit::minutes:
      return 60;
    case StatsUnit::seconds:
      break;
  }
  return 1;
}

QList<double> dividedBy(QList<double> values, double divisor) {
  for (double& v : values) v /= divisor;
  return values;
}

}  // namespace

std::optional<StatsUnit> StatsResult::unitOf(StatsMetric metric) const {
  switch (metric) {
    case StatsMetric::imported:
    case StatsMetric::removed:
      return std::nullopt;
    case StatsMetric::average:
      return unitForSeconds(averageSeconds);
    case StatsMetric::total:
      return unitForSeconds(totalSeconds);
  }
  return std::nullopt;
}

QList<double> StatsResult::series(StatsMetric metric) const {
  switch (metric) {
    case StatsMetric::imported:
      return importedSeries;
    case StatsMetric::removed:
      return removedSeries;
    case StatsMetric::average:
      // unitOf has a value for both duration metrics, so the dereference holds.
      return dividedBy(averageSeries, secondsPer(*unitOf(metric)));
    case StatsMetric::total:
      return dividedBy(totalSeries, secondsPer(*unitOf(metric)));
  }
  return {};
}

}  // namespace qlm
