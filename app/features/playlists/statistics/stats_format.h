#pragma once
// The texts and the vertical axis of the statistics screen.

#include <QDateTime>
#include <QString>
#include <optional>

#include "features/playlists/statistics/stats_types.h"

namespace qlm {

/// "4m7s" below an hour, "1h2m5s" from an hour on: whole seconds, no leading zeros, no blanks.
/// A value that is not finite or not above 0 gives "0m0s".
QString formatStatDuration(double seconds);

/// Whether the bucket at `index` gets a label under the chart: every third hour, every weekday,
/// every second day or month; the newest bucket always does.
bool statsLabelShown(StatsPeriod period, int index);

/// The label of a bucket that starts at `start`: the hour with its day-period marker, the short
/// weekday name, the day of the month or the short month name, in the locale named `localeName`
/// ("pt_BR"), or in the default locale when there is no data for that one.
QString statsBucketLabel(StatsPeriod period, const QDateTime& start, const QString& localeName);

struct NiceAxis {
  double top = 4;
  double step = 1;
  bool operator==(const NiceAxis&) const = default;
};

/// An axis of four equal steps of 1, 2 or 5 times a power of ten that reaches `largest`; top 4
/// and step 1 when `largest` is not finite or not above 0.
NiceAxis niceAxis(double largest);

/// A grid line's label: the value to the nearest tenth ("2", "0.5") and the unit's letter.
QString axisLabel(std::optional<StatsUnit> unit, double value);

}  // namespace qlm
