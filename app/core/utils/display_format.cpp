/*
 * Builds the short texts for durations, counts and sizes with integer or simple floating-point
 * arithmetic and no shared mutable state.
 */
#include "core/utils/display_format.h"

#include <array>

namespace qlm {

namespace {

QString twoDigits(qint64 n) { return QString::number(n).rightJustified(2, u'0'); }

}  // namespace

QString formatDuration(std::chrono::microseconds duration) {
  const qint64 us = duration.count();
  // Each unit is the whole total less what the larger units hold: 3,725,000,000 us gives 1 hour,
  // 62 - 60 = 2 minutes and 3725 - 3720 = 5 seconds, so "1:02:05".
  const qint64 hours = us / 3'600'000'000;
  const qint64 minutes = us / 60'000'000 - hours * 60;
  const qint64 seconds = us / 1'000'000 - (us / 60'000'000) * 60;
  if (hours > 0) return QString::number(hours) + u':' + twoDigits(minutes) + u':' + twoDigits(seconds);
  return QString::number(minutes) + u':' + twoDigits(seconds);
}

QString formatDurationMs(qint64 ms) { return formatDuration(std::chrono::milliseconds(ms)); }

QString formatRowDuration(qint64 ms) {
  const QString text = formatDurationMs(ms);
  return text.size() == 4 ? u'0' + text : text;
}

QString formatPlayCount(qint64 count) { return twoDigits(count); }

QString formatBytes(qint64 bytes) {
  if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" B");
  static constexpr std::array<const char*, 4> units{"KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes);
  size_t unit = 0;
  value /= 1024;
  // 1536 bytes leave the first division as 1.5 and stay "1.5 KB"; 1,048,576 divide once more to
  // "1.0 MB". The bound on unit stops at TB, so larger sizes just grow in number.
  while (value >= 1024 && unit + 1 < units.size()) {
    value /= 1024;
    ++unit;
  }
  return QString::number(value, 'f', value < 100 ? 1 : 0) + u' ' + QLatin1String(units[unit]);
}

}  // namespace qlm
