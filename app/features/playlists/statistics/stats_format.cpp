/*
 * Turns the numbers and times of the statistics into short texts, and picks the chart's vertical
 * scale. The functions share no state. A chart takes its step from niceAxis and passes each
 * multiple of it to axisLabel.
 */
#include "features/playlists/statistics/stats_format.h"

#include <QLocale>
#include <cmath>

namespace qlm {

QString formatStatDuration(double seconds) {
  // Far beyond any listening time, and still exact in an integer.
  constexpr double kLargest = 1e15;
  // The cap comes before the cast, since converting a double too large for qint64 is undefined.
  const qint64 s =
      std::isfinite(seconds) && seconds > 0 ? qint64(std::floor(std::min(seconds, kLargest))) : 0;
  const qint64 h = s / 3600;
  const qint64 m = s % 3600 / 60;
  const qint64 r = s % 60;
  if (h == 0) return QStringLiteral("%1m%2s").arg(QString::number(m), QString::number(r));
  return QStringLiteral("%1h%2m%3s").arg(QString::number(h), QString::number(m), QString::number(r));
}

bool statsLabelShown(StatsPeriod period, int index) {
  switch (period) {
    case StatsPeriod::day:
      // Counted so that the last of 24 buckets, index 23, has a label.
      return (index + 1) % 3 == 0;
    case StatsPeriod::week:
      return true;
    case StatsPeriod::month:
    case StatsPeriod::year:
      // Both periods have an even number of buckets, so the newest, index 29 or 11, is odd.
      return index % 2 == 1;
  }
  return false;
}

QString statsBucketLabel(StatsPeriod period, const QDateTime& start, const QString& localeName) {
  QLocale locale(localeName);
  // QLocale becomes the C locale for a name it does not know.
  if (locale.language() == QLocale::C) locale = QLocale();
  switch (period) {
    // The hour 1 to 12 and the locale's own day-period marker, as it stands.
    case StatsPeriod::day:
      return locale.toString(start, QStringLiteral("haP"));
    case StatsPeriod::week:
      return locale.toString(start, QStringLiteral("ddd"));
    case StatsPeriod::month:
      return locale.toString(start, QStringLiteral("d"));
    case StatsPeriod::year:
      return locale.toString(start, QStringLiteral("MMM"));
  }
  return {};
}

NiceAxis niceAxis(double largest) {
  if (!std::isfinite(largest) || largest <= 0) return {};
  const double quarter = largest / 4;
  // For a largest value of 90 the quarter is 22.5 and the magnitude 10; 2.25 rounds up to the
  // factor 5, giving step 50 and top 200.
  const double magnitude = std::pow(10.0, std::floor(std::log10(quarter)));
  const double q = quarter / magnitude;
  const double factor = q <= 1 ? 1 : q <= 2 ? 2 : q <= 5 ? 5 : 10;
  const double step = factor * magnitude;
  return {4 * step, step};
}

QString axisLabel(std::optional<StatsUnit> unit, double value) {
  // Rounding to whole tenths first lets 2.04 count as whole and read "2".
  const double tenths = std::round(value * 10);
  QString text = std::fmod(tenths, 10) == 0 ? QString::number(qint64(tenths / 10))
                                            : QString::number(tenths / 10, 'f', 1);
  if (unit) {
    switch (*unit) {
      case StatsUnit::hours:
        text += u'h';
        break;
      case StatsUnit::minutes:
        text += u'm';
        break;
      case StatsUnit::seconds:
        text += u's';
        break;
    }
  }
  return text;
}

}  // namespace qlm
