/*
 * Turns lengths of time into display text: zero-padded digits for the countdown, translated words
 * for a choice in minutes.
 */
#include "core/playback/sleep_timer_format.h"

#include <algorithm>

#include "core/l10n/tr.h"

namespace qlm {

QString formatCountdown(std::chrono::milliseconds duration) {
  // Drops the part of a second and counts a negative duration as zero, so 59999 ms reads 00:59.
  const qint64 total = std::max<qint64>(0, duration.count() / 1000);
  const qint64 h = total / 3600, m = total / 60 % 60, s = total % 60;
  const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QChar('0')); };
  if (h == 0) return two(m) + ':' + two(s);
  return two(h) + ':' + two(m) + ':' + two(s);
}

QString formatSleepChoice(int minutes) {
  const int h = minutes / 60, m = minutes % 60;
  if (h == 0) return qlm::tr("%@ min", {m});
  if (m == 0) return qlm::tr("%@ hr", {h});
  return qlm::tr("%@ hr, %@ min", {h, m});
}

}  // namespace qlm
